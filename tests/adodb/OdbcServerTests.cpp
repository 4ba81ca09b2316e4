// Servers that are not embedded go through ODBC: how connection texts become
// driver connection strings, and how an unreachable or misconfigured SQL Server
// fails through the real FreeTDS driver, quickly and with the driver's diagnostics.

#include "AdodbFixture.h"
#include "SqliteOverOdbc.h"

#include "platform/adodb/backends/odbc/OdbcConfiguration.h"
#include "platform/adodb/backends/odbc/OdbcErrors.h"

#include <QElapsedTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vandria::adodb::test {
namespace {

using odbc::MapConnectionText;
using odbc::OdbcSettings;

// Host,port, host:port and tcp:host,port forms split into Server and Port. (local) becomes
// localhost, and an instance after a backslash stays in Server. Keys match regardless of case and
// of blanks before the equals sign.
TEST(OdbcConfigurationTest, ServerTextsBecomeFreeTdsConnectionStrings) {
    struct Case {
        const char* server;
        const char* expected;
    };
    const Case cases[] = {
        {"SRV01", "Driver=FreeTDS;Server=SRV01;TDS_Version=7.4;Database=EMPRESA;UID=sa;PWD=clave"},
        {"SRV01\\ORBALIS",
         "Driver=FreeTDS;Server=SRV01\\ORBALIS;TDS_Version=7.4;Database=EMPRESA;UID=sa;PWD=clave"},
        {"10.0.0.5,1533",
         "Driver=FreeTDS;Server=10.0.0.5;Port=1533;TDS_Version=7.4;Database=EMPRESA;UID=sa;PWD=clave"},
        {"srv01:1534",
         "Driver=FreeTDS;Server=srv01;Port=1534;TDS_Version=7.4;Database=EMPRESA;UID=sa;PWD=clave"},
        {"tcp:srv01,1433",
         "Driver=FreeTDS;Server=srv01;Port=1433;TDS_Version=7.4;Database=EMPRESA;UID=sa;PWD=clave"},
        {"(local)", "Driver=FreeTDS;Server=localhost;TDS_Version=7.4;Database=EMPRESA;UID=sa;PWD=clave"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.server);
        ConnectionText text(
            QStringLiteral("PROVIDER=SQLOLEDB;Server=%1;Database =EMPRESA;UId=sa;Pwd=clave;").arg(c.server));
        EXPECT_EQ(MapConnectionText(text, OdbcSettings{}).ConnectionStringFor(QStringLiteral("EMPRESA")),
                  QString::fromUtf8(c.expected));
    }

    // The INI file names the drivers and extra keywords; a password holding ";" is braced.
    OdbcSettings settings = OdbcSettings::Parse(QStringLiteral(
        "[Otra]\r\nSQLOLEDB=No\r\n[odbc]\r\nsqloledb=MSSQL 18\r\nTDS_Version=7.3\r\n"
        "SQLOLEDB.Extra=ClientCharset=UTF-8\r\nOraOLEDB.Oracle.1=Oracle 21\r\n"
        "[Servidores ODBC]\r\nPRUEBAS=Driver=SQLite3;Folder=/srv/bases\r\n; CENTRAL=comentado\r\n"));
    ConnectionText secret(QStringLiteral("PROVIDER=SQLOLEDB;Server=SRV;Database =D;UId=u;Pwd='a;b}';"));
    // The quoted password loses its quotes and is braced, with its closing brace doubled, so the ;
    // cannot end the value.
    EXPECT_EQ(
        MapConnectionText(secret, settings).ConnectionStringFor(QStringLiteral("D")),
        QStringLiteral("Driver=MSSQL 18;Server=SRV;TDS_Version=7.3;ClientCharset=UTF-8;Database=D;UID=u;"
                       "PWD={a;b}}}"));
    ConnectionText oracle(
        QStringLiteral("Provider=OraOLEDB.Oracle.1;Data Source=ORCL;User Id=U;Password=P;"));
    // This provider maps Data Source to DBQ and writes no Database keyword for an empty database
    // name.
    EXPECT_EQ(MapConnectionText(oracle, settings).ConnectionStringFor(QString()),
              QStringLiteral("Driver=Oracle 21;DBQ=ORCL;UID=U;PWD=P"));
    // A server listed in [Servidores ODBC] is matched regardless of case, and the target's folder
    // comes from its Folder keyword.
    odbc::DriverTarget files = MapConnectionText(
        ConnectionText(QStringLiteral("PROVIDER=SQLOLEDB;Server=pruebas;Database =D;UId=u;Pwd=p;")),
        settings);
    EXPECT_EQ(files.folder, QStringLiteral("/srv/bases"));
    EXPECT_FALSE(settings.servers.contains(QStringLiteral("CENTRAL")));
}

// What the data layer acts on: native 11 starts its reconnect prompt, and
// SQL Server's own numbers (duplicate key, constraint) decide its retries.
TEST(OdbcErrorsTest, DriverDiagnosticsBecomeTheErrorsTheDataLayerActsOn) {
    using odbc::Dialect;
    struct Case {
        const char* state;
        long native;
        const char* message;
        Dialect dialect;
        bool opening;
        long expectedNative;
        long expectedNumber;
        bool statementOnly;
    };
    // After opening, 08S01, 08003 and HYT01 count as a lost connection. While opening, 20009 keeps
    // its own number. The SQLite cases turn native 19 and 1 into the duplicate-key and
    // unknown-object numbers.
    const Case cases[] = {
        {"08S01", 20004, "[FreeTDS][SQL Server]Read from the server failed", Dialect::SqlServer, false,
         kNativeLostConnection, E_FAIL_, false},
        {"08003", 0, "[unixODBC][Driver Manager]Connection does not exist", Dialect::SqlServer, false,
         kNativeLostConnection, E_FAIL_, false},
        {"HYT01", 0, "[FreeTDS][SQL Server]Timeout expired", Dialect::Sqlite, false, kNativeLostConnection,
         E_FAIL_, false},
        // While opening, a refused connection is a connection failure, not a lost one.
        {"08S01", 20009, "[FreeTDS][SQL Server]Unable to connect", Dialect::SqlServer, true, 20009, E_FAIL_,
         false},
        {"23000", 2627, "[FreeTDS][SQL Server]Violation of PRIMARY KEY constraint", Dialect::SqlServer, false,
         kNativeDuplicateKey, DB_E_INTEGRITYVIOLATION, true},
        {"42S02", 208, "[FreeTDS][SQL Server]Invalid object name 'NADA'.", Dialect::SqlServer, false,
         kNativeUnknownObject, DB_E_NOTABLE, false},
        {"HYT00", 0, "[FreeTDS][SQL Server]Query timeout expired", Dialect::SqlServer, false, 0,
         DB_E_ABORTLIMITREACHED, false},
        {"HY000", 19, "[SQLite]UNIQUE constraint failed: P.Id (19)", Dialect::Sqlite, false,
         kNativeDuplicateKey, DB_E_INTEGRITYVIOLATION, true},
        {"HY000", 1, "[SQLite]no such table: NADA (1)", Dialect::Sqlite, false, kNativeUnknownObject,
         DB_E_NOTABLE, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        odbc::MappedDiagnostic mapped =
            odbc::MapDiagnostic({QString::fromLatin1(c.state), c.native, QString::fromUtf8(c.message)},
                                c.dialect, QStringLiteral("Vandria (ODBC)"), c.opening);
        EXPECT_EQ(mapped.entry.NativeError, c.expectedNative);
        EXPECT_EQ(mapped.entry.Number, c.expectedNumber);
        EXPECT_EQ(mapped.statementOnly, c.statementOnly);
        // An SQLite database's errors take the embedded backend's states (23000, 42S02, ...).
        if (c.dialect == Dialect::SqlServer || c.expectedNative == kNativeLostConnection) {
            EXPECT_EQ(mapped.entry.SQLState, QString::fromLatin1(c.state));
        } else {
            EXPECT_EQ(mapped.entry.SQLState, c.expectedNative == kNativeDuplicateKey ? "23000" : "42S02");
        }
        // lostConnection is set exactly when the native number was mapped to
        // kNativeLostConnection.
        EXPECT_EQ(mapped.lostConnection, c.expectedNative == kNativeLostConnection);
    }
}

// A TCP port on this machine that nothing listens on.
int ClosedPort() {
    // Binding to port 0 lets the kernel pick a free loopback port, and getsockname reads it back.
    // Closing the socket then leaves nothing listening there.
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    socklen_t length = sizeof(address);
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

// A port that accepts connections (the kernel completes them) and never answers:
// a server that hangs during the login.
class SilentServer {
public:
    // The listen backlog lets the kernel complete TCP handshakes, but nothing ever accepts or
    // writes. A client's login therefore waits until its own time-out.
    SilentServer() {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        listen(fd_, 8);
        socklen_t length = sizeof(address);
        getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
    }
    ~SilentServer() { close(fd_); }
    int Port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

class UnreachableServerTest : public AdodbTest {};

TEST_F(UnreachableServerTest, FailsWithTheDriversDiagnosticsWithinTheLoginTimeout) {
    ASSERT_FALSE(FreeTdsLibrary().isEmpty()) << "the FreeTDS driver (tdsodbc) is not installed";
    SilentServer silent;
    const QString closed = QStringLiteral("127.0.0.1,%1").arg(ClosedPort());
    struct Case {
        const char* label;
        QString server;
        QString ini;        // XB714kd.INI for the case
        QString sqlStates;  // states the first error may carry
    };
    const Case cases[] = {
        {"closed port", closed, {}, QStringLiteral("08S01 08001")},
        {"closed port, host:port form",
         QStringLiteral("127.0.0.1:%1").arg(ClosedPort()),
         {},
         QStringLiteral("08S01 08001")},
        {"wrong password", closed, {}, QStringLiteral("08S01 08001")},
        {"unknown host", QStringLiteral("servidor-inexistente.invalid"), {}, QStringLiteral("08S01 08001")},
        {"server hangs at login",
         QStringLiteral("127.0.0.1,%1").arg(silent.Port()),
         {},
         QStringLiteral("08S01 08001 HYT00 S1T00")},
        {"no such driver", closed, QStringLiteral("[ODBC]\r\nSQLOLEDB=Controlador Inexistente\r\n"),
         QStringLiteral("IM002 01000")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The INI is removed and rewritten for each case, so no case's driver mapping carries over
        // to the next.
        QFile::remove(folder_.File(QString::fromLatin1(odbc::kIniFile)));
        AppendIni(folder_.Path(), c.ini);
        Connection connection;
        // With a 2-second login time-out, every case must fail within 6 seconds. The silent
        // server, which can only end by time-out, must take at least 1.5.
        connection.SetConnectionTimeout(2);
        QElapsedTimer clock;
        clock.start();
        ComError error = Failure([&] {
            connection.Open(
                QStringLiteral("PROVIDER=SQLOLEDB;Server=%1;Database =EMPRESA;UId=sa;Pwd=%2;")
                    .arg(c.server, QLatin1String(std::string_view(c.label) == "wrong password" ? "equivocada"
                                                                                               : "EMPRESA")));
        });
        EXPECT_LT(clock.elapsed(), 6000);
        if (c.server.endsWith(QString::number(silent.Port()))) {
            EXPECT_GE(clock.elapsed(), 1500);  // it was the login time-out that ended the wait
        }
        // A failed open raises E_FAIL_, leaves the connection closed and carries the driver's
        // diagnostics. The first diagnostic is never reported as a lost connection.
        EXPECT_EQ(error.Number(), E_FAIL_);
        EXPECT_EQ(connection.State(), adStateClosed);
        ASSERT_GE(connection.GetErrors().Count(), 1);
        const Error& first = connection.GetErrors()[0];
        EXPECT_TRUE(c.sqlStates.split(u' ').contains(first.SQLState)) << first.SQLState.toStdString();
        EXPECT_FALSE(first.Description.isEmpty());
        EXPECT_NE(first.NativeError, kNativeLostConnection);
    }
}

}  // namespace
}  // namespace vandria::adodb::test
