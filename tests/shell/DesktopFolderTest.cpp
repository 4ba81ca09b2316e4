/*
 * Checks where the desktop folder is found. The XDG_DESKTOP_DIR variable comes first, then the
 * user-dirs file under the configuration home with $HOME expanded and quotes unescaped, and last a
 * Desktop folder inside the home folder. Each test points HOME and XDG_CONFIG_HOME into its own
 * temporary directory, and the Environment helper puts every changed variable back when the test
 * ends.
 */
#include "platform/shell/DesktopFolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <optional>

using namespace vandria::shell;

namespace {

// Sets environment variables for one test and puts the old values back.
class Environment {
public:
    // A variable that existed before is restored to its old value; one that did not exist is unset
    // again.
    ~Environment() {
        for (auto& [name, value] : saved_) {
            if (value)
                qputenv(name.constData(), *value);
            else
                qunsetenv(name.constData());
        }
    }
    void Set(const char* name, const QString& value) {
        Save(name);
        qputenv(name, value.toUtf8());
    }
    void Unset(const char* name) {
        Save(name);
        qunsetenv(name);
    }

private:
    void Save(const char* name) {
        // Only the first save of a name counts, so setting the same variable twice still restores
        // its value from before the test.
        for (auto& entry : saved_)
            if (entry.first == name)
                return;
        saved_.emplace_back(name,
                            qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
    }
    std::vector<std::pair<QByteArray, std::optional<QByteArray>>> saved_;
};

class DesktopFolderTest : public ::testing::Test {
protected:
    // XDG_DESKTOP_DIR is unset so that the file or the fallback decides, unless a test sets it
    // again.
    void SetUp() override {
        env.Set("HOME", home.path());
        env.Set("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")));
        env.Unset("XDG_DESKTOP_DIR");
        QDir(home.path()).mkpath(QStringLiteral("config"));
    }
    // WriteOnly truncates, so each call replaces the whole file.
    void WriteUserDirs(const QByteArray& text) {
        QFile file(home.filePath(QStringLiteral("config/user-dirs.dirs")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    QTemporaryDir home;
    // Declared after home, so it is destroyed first and the variables are restored before the
    // temporary directory is removed.
    Environment env;
};

}  // namespace

TEST_F(DesktopFolderTest, FallsBackToDesktopInTheHomeFolder) {
    EXPECT_EQ(DesktopFolder(), home.filePath(QStringLiteral("Desktop")));
}

TEST_F(DesktopFolderTest, ReadsTheUserDirsFileWithItsHomePrefixAndQuotes) {
    WriteUserDirs(
        "# written by xdg-user-dirs-update\n"
        "XDG_DOCUMENTS_DIR=\"$HOME/Documentos\"\n"
        "XDG_DESKTOP_DIR=\"$HOME/Escritorio \\\"nuevo\\\"\"\n");
    // The escaped quotes inside the value come back as literal quote characters in the folder
    // name.
    EXPECT_EQ(DesktopFolder(), home.filePath(QStringLiteral("Escritorio \"nuevo\"")));

    WriteUserDirs("XDG_DESKTOP_DIR=\"/srv/escritorios/ana/\"\n");
    // An absolute path is taken as it stands, but the trailing slash is dropped.
    EXPECT_EQ(DesktopFolder(), QStringLiteral("/srv/escritorios/ana"));
}

TEST_F(DesktopFolderTest, TheEnvironmentVariableComesFirst) {
    WriteUserDirs("XDG_DESKTOP_DIR=\"$HOME/Escritorio\"\n");
    env.Set("XDG_DESKTOP_DIR", QStringLiteral("/data/escritorio"));
    EXPECT_EQ(DesktopFolder(), QStringLiteral("/data/escritorio"));
}
