#include "host/desktop/process_launcher.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <fstream>

#include "host/desktop/web_url.hpp"
#include "tests/host/host_test_support.hpp"

namespace {

using host_test::ScratchDir;

// Puts a stand-in for the desktop opener first on PATH: a script that writes its argument count
// and each argument on its own line into a file, so the test sees exactly what it received.
class FakeOpenerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* path = ::getenv("PATH");
        m_savedPath = path ? path : "";
        m_hadPath = path != nullptr;
        const std::string script = dir / host::WebUrl::kOpenerProgram;
        std::ofstream out(script);
        out << "#!/bin/sh\n"
            << "out='" << (dir / "received") << "'\n"
            << "printf '%s\\n' \"$#\" > \"$out\"\n"
            << "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$out\"; done\n";
        out.close();
        ::chmod(script.c_str(), 0755);
        ::setenv("PATH", (dir.path() + ":/usr/bin:/bin").c_str(), 1);
    }
    void TearDown() override
    {
        if (m_hadPath) {
            ::setenv("PATH", m_savedPath.c_str(), 1);
        } else {
            ::unsetenv("PATH");
        }
    }

    ScratchDir dir;

private:
    std::string m_savedPath;
    bool m_hadPath = false;
};

TEST_F(FakeOpenerTest, TheAddressArrivesWholeAndIsNeverRunThroughAShell)
{
    // Through a shell, the text after ';' would run and create the marker file.
    const std::string marker = dir / "marker";
    const std::string url = "https://plimbo.example/a;touch$IFS'" + marker + "'&x=$(id)";
    ASSERT_TRUE(host::WebUrl::isOpenable(url));

    host::SpawnProcessLauncher launcher;
    ASSERT_TRUE(host::WebUrl::open(launcher, url));
    launcher.waitForAll();

    EXPECT_EQ(host_test::readLines(dir / "received"), (std::vector<std::string>{"1", url}));
    EXPECT_FALSE(host_test::fileExists(marker));
    EXPECT_EQ(launcher.reapFinished(), 0u);
}

TEST_F(FakeOpenerTest, AMissingProgramIsReportedAndStartsNothing)
{
    host::SpawnProcessLauncher launcher;
    EXPECT_FALSE(launcher.launch({"plimbo-no-such-program", "x"}));
    EXPECT_FALSE(launcher.launch({}));
    EXPECT_FALSE(launcher.launch({""}));
    EXPECT_EQ(launcher.reapFinished(), 0u);
}

}  // namespace
