/*
 * Passes the program's fonts and user agent to engine-wide settings, with programName standing in
 * for an empty userAgent.
 */
#include "engine/app/app_config.hpp"

#include "engine/network/user_agent.hpp"
#include "engine/render/label.hpp"

namespace engine {

void applyAppConfig(const AppConfig& config)
{
    Label::setDefaultFontFile(config.defaultFontFile);
    Label::setFontDirectories(config.fontDirectories);
    setUserAgent(config.userAgent.empty() ? config.programName : config.userAgent);
}

}  // namespace engine
