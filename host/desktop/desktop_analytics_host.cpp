/*
 * Turns the game's analytics calls into journal records. The constructor binds method names and
 * JNI signatures to handlers, and each handler passes record() a fill function that adds just its
 * own fields. record() decides whether anything is written, puts the time first and appends the
 * line, so the handlers carry no file or settings logic.
 */
#include "host/desktop/desktop_analytics_host.hpp"

namespace host {

// The handlers capture this, so they hold good only while the object stays alive at the same
// address.
DesktopAnalyticsHost::DesktopAnalyticsHost(DesktopHostConfig config) : m_config(std::move(config))
{
    defineMethod("sendScreen", "(Ljava/lang/String;)V", [this](const ValueList& args) {
        record([&](JsonLine& line) { line.add("type", "screen").add("name", args[0].asString()); });
        return Value();
    });
    // args follows the signature's order, three strings at 0 to 2 and the int (I) at 3, so the two
    // must change together.
    defineMethod("sendEvent", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;I)V",
                 [this](const ValueList& args) {
                     record([&](JsonLine& line) {
                         line.add("type", "event")
                             .add("category", args[0].asString())
                             .add("action", args[1].asString())
                             .add("label", args[2].asString())
                             .add("value", args[3].asInt());
                     });
                     return Value();
                 });
    defineMethod("sendPurchase", "(Ljava/lang/String;ILjava/lang/String;)V",
                 [this](const ValueList& args) {
                     record([&](JsonLine& line) {
                         line.add("type", "purchase")
                             .add("product_id", args[0].asString())
                             .add("price", args[1].asInt())
                             .add("currency", args[2].asString());
                     });
                     return Value();
                 });
}

void DesktopAnalyticsHost::record(const std::function<void(JsonLine&)>& fill) const
{
    // Tested before fill runs, so with recording off the arguments are not read and no file is
    // touched.
    if (!m_config.analyticsToFile) {
        return;
    }
    JsonLine line;
    line.add("time", static_cast<int64_t>(m_config.now()));
    fill(line);
    // A journal that cannot be written loses the record; analytics never stop the game.
    line.appendTo(m_config.dataFilePath(kFileName));
}

}  // namespace host
