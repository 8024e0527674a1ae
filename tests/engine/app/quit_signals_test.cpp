#include "engine/app/quit_signals.hpp"

#include <gtest/gtest.h>
#include <signal.h>

namespace {

using engine::QuitSignals;

sighandler_t currentHandler(int signal)
{
    struct sigaction now {};
    sigaction(signal, nullptr, &now);
    return now.sa_handler;
}

// A quit signal is only recorded: the process goes on until its main loop ends it.
TEST(QuitSignals, TermAndIntAreRecordedAndTheHandlersPutBack)
{
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        const sighandler_t before = currentHandler(signal);
        QuitSignals::install();
        EXPECT_FALSE(QuitSignals::requested());
        ASSERT_EQ(raise(signal), 0);
        EXPECT_TRUE(QuitSignals::requested());
        QuitSignals::install();  // a new run forgets an old request
        EXPECT_FALSE(QuitSignals::requested());
        QuitSignals::restore();
        EXPECT_EQ(currentHandler(signal), before);
    }
}

}  // namespace
