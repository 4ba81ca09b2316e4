#include "lookup/ColumnWidthsFile.h"

#include "suite/Ansi.h"
#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

namespace vandria::lookup {
namespace {

class ColumnWidthsFile : public ::testing::Test {
protected:
    void Write(const QByteArray& bytes) {
        QFile file(folder_.File(QLatin1String(kArchivoAnchos)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QByteArray Read() {
        QFile file(folder_.File(QLatin1String(kArchivoAnchos)));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    test::TempProgramFolder folder_;
};

TEST_F(ColumnWidthsFile, ReadsTheWidthsOfTheTableIgnoringCase) {
    Write("\"TA_USUARIOS\",\"3000|\"\r\n\"V_TA_VENDEDORES\",\"1440|2000|\"\r\n");
    EXPECT_EQ(AnchosGuardados(folder_.Path(), QStringLiteral("v_ta_vendedores")), (QList<int>{1440, 2000}));
    EXPECT_EQ(AnchosGuardados(folder_.Path(), QStringLiteral("MA_CUENTAS")), std::nullopt);
    // The stock article list shares the article view's record.
    Write("\"VT_MA_ARTICULOS\",\"900|\"\r\n");
    EXPECT_EQ(AnchosGuardados(folder_.Path(), QStringLiteral("Stk_ma_articulos")), (QList<int>{900}));
}

TEST_F(ColumnWidthsFile, CorruptFileOrRecordIsNotUsed) {
    const QByteArray corrupt[] = {
        "\"V_TA_VENDEDORES\",\"1440|2000|\r\n",          // quote never closed
        "\"V_TA_VENDEDORES\",\"1440|2000|\",\"X\"\r\n",  // odd number of fields
        "\"V_TA_VENDEDORES\" \"1440|\"\r\n",             // no separator
        "\"V_TA_VENDEDORES\",\"abc|2000|\"\r\n",         // a width that is no number
        "\"V_TA_VENDEDORES\",\"-5|\"\r\n",
        "\"V_TA_VENDEDORES\",\"99999999999|\"\r\n",
        QByteArray("\x00\xff\x01\"\x02", 5),
    };
    for (const QByteArray& bytes : corrupt) {
        Write(bytes);
        EXPECT_EQ(AnchosGuardados(folder_.Path(), QStringLiteral("V_TA_VENDEDORES")), std::nullopt)
            << bytes.toStdString();
    }
}

TEST_F(ColumnWidthsFile, SavingReplacesTheTablesRecordAndKeepsTheOthers) {
    Write("\"TA_USUARIOS\",\"3000|\"\r\n\"V_TA_VENDEDORES\",\"1|2|\"\r\n\"MA_CUENTAS\",\"5|\"\r\n");
    ASSERT_TRUE(GuardaAnchos(folder_.Path(), QStringLiteral("v_ta_vendedores"), {1440, 2000}));
    EXPECT_EQ(Read(), QByteArray("\"TA_USUARIOS\",\"3000|\"\r\n\"MA_CUENTAS\",\"5|\"\r\n"
                                 "\"v_ta_vendedores\",\"1440|2000|\"\r\n"));
    EXPECT_FALSE(QFileInfo::exists(folder_.File(QLatin1String(kArchivoAnchosAux))));

    // A field with a double quote of its own (a hand edit) names no table; it
    // is left out rather than written back quoted, which would end it at its own
    // quote and make the next read find the whole file corrupt.
    const QByteArray handEdited[] = {
        "\"TA_USUARIOS\",\"3000|\"\r\nMA_\"CUENTAS , 5|\r\n",
        "\"TA_USUARIOS\",\"3000|\"\r\v\"MA_CUENTAS\",\"5|\"\r\n",
    };
    for (const QByteArray& bytes : handEdited) {
        Write(bytes);
        ASSERT_TRUE(GuardaAnchos(folder_.Path(), QStringLiteral("V_TA_VENDEDORES"), {1440}))
            << bytes.toStdString();
        EXPECT_EQ(Read(), QByteArray("\"TA_USUARIOS\",\"3000|\"\r\n\"V_TA_VENDEDORES\",\"1440|\"\r\n"));
    }
    const QByteArray kept = Read();
    EXPECT_FALSE(GuardaAnchos(folder_.Path(), QStringLiteral("\"V_TA\", X"), {1440}));
    EXPECT_EQ(Read(), kept);

    // A file that cannot be read as records is not replaced.
    Write("\"TA_USUARIOS\",\"3000|");
    EXPECT_FALSE(GuardaAnchos(folder_.Path(), QStringLiteral("V_TA_VENDEDORES"), {1440}));
    EXPECT_EQ(Read(), QByteArray("\"TA_USUARIOS\",\"3000|"));
}

}  // namespace
}  // namespace vandria::lookup
