/*
 * Checks which folders count as system program folders. A trailing slash and a ".." step are
 * normalized away before the check. The same path under another root, or a parent such as /usr,
 * does not count.
 */
#include "platform/shell/ProgramFolder.h"

#include <gtest/gtest.h>

using namespace vandria::shell;

TEST(ProgramFolder, AnInstalledProgramNeverKeepsItsFilesBesideItself) {
    struct Case {
        const char* folder;
        bool system;
    } cases[] = {
        {"/usr/bin", true},
        {"/usr/bin/", true},
        {"/usr/local/bin", true},
        {"/bin", true},
        {"/usr/bin/../bin", true},
        {"/opt/vandria", false},
        {"/home/ana/vandria", false},
        {"/tmp/root/usr/bin", false},
        {"/usr", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsSystemProgramFolder(QString::fromUtf8(c.folder)), c.system) << c.folder;
}
