/*
 * Tests CreaMascarasConsultas, which writes the standard lookup definitions to the file named by
 * SharedLookupSettings().gRutaMascaraConsultas, and MascaraRecord, which builds one fixed-length
 * record. A record is 1202 bytes: a 100-byte name, a 100-byte table or view, a 500-byte field
 * list, a further 500-byte field and CR LF, all blank-padded. Tests that set the shared path reset
 * the settings when done, so that later tests start from defaults.
 */
#include "startup/LookupSettings.h"
#include "startup/MascarasConsultas.h"
#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

#include <QFile>

namespace vandria::startup {
namespace {

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(MascarasConsultasTest, NewFileHoldsElevenFixedRecords) {
    test::TempProgramFolder folder;
    SharedLookupSettings().gRutaMascaraConsultas = folder.File("consultas.kvx");
    ASSERT_TRUE(CreaMascarasConsultas());
    const QByteArray bytes = ReadAll(folder.File("consultas.kvx"));
    // Eleven records of 1202 bytes make 11 × 1202 = 13222.
    ASSERT_EQ(bytes.size(), 13222);

    const QByteArray first = bytes.left(kMascaraRecordLength);
    EXPECT_EQ(first.mid(0, 100), QByteArray("ARTICULOS").leftJustified(100, ' '));
    EXPECT_EQ(first.mid(100, 100), QByteArray("V_MA_ARTICULOS").leftJustified(100, ' '));
    EXPECT_EQ(first.mid(200, 500), QByteArray("|DESCRIPCION|IDARTICULO|").leftJustified(500, ' '));
    EXPECT_EQ(first.mid(700, 500), QByteArray(500, ' '));
    EXPECT_EQ(first.mid(1200, 2), QByteArray("\r\n"));

    // The eleventh record starts at 10 × 1202 = 12020.
    const QByteArray last = bytes.mid(10 * kMascaraRecordLength);
    EXPECT_EQ(last.mid(0, 100).trimmed(), "DEPOSITO");
    EXPECT_EQ(last.mid(100, 100).trimmed(), "V_TA_DEPOSITO");
    EXPECT_EQ(last.mid(200, 500).trimmed(), "|Descripcion|IdDeposito|");
    EXPECT_EQ(bytes.mid(3 * kMascaraRecordLength + 200, 500).trimmed(),
              "|Nombre_y_Apellido|Domicilio|Localidad|Telefono|");
    SharedLookupSettings() = {};
}

TEST(MascarasConsultasTest, RecordsGoAfterTheLastWholeRecord) {
    test::TempProgramFolder folder;
    const QString path = folder.File("consultas.kvx");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(MascaraRecord("PROPIA", "MI_TABLA", "|A|"));
        // The trailing fragment is overwritten: the new records start after the last whole record,
        // giving exactly 1 + 11 = 12 records.
        file.write("restos de un registro cortado");
    }
    SharedLookupSettings().gRutaMascaraConsultas = path;
    ASSERT_TRUE(CreaMascarasConsultas());
    const QByteArray bytes = ReadAll(path);
    EXPECT_EQ(bytes.size(), 12 * kMascaraRecordLength);
    EXPECT_EQ(bytes.mid(0, 100).trimmed(), "PROPIA");
    EXPECT_EQ(bytes.mid(kMascaraRecordLength, 100).trimmed(), "ARTICULOS");
    SharedLookupSettings() = {};
}

TEST(MascarasConsultasTest, RecordIsWindows1252AndCutToItsFields) {
    const QByteArray record = MascaraRecord(QStringLiteral("Depósito"), QString(150, 'T'), "|A|", "X = 1");
    ASSERT_EQ(record.size(), kMascaraRecordLength);
    // Windows-1252 stores "ó" as the single byte 0xF3.
    EXPECT_EQ(record.mid(0, 9), QByteArray("Dep\xf3sito "));
    // A 150-character table name is cut to its 100-byte field.
    EXPECT_EQ(record.mid(100, 100), QByteArray(100, 'T'));
    EXPECT_EQ(record.mid(700, 5), "X = 1");
}

TEST(MascarasConsultasTest, UnwritableFileIsReported) {
    // The folder does not exist, so the file cannot be created and the call returns false.
    SharedLookupSettings().gRutaMascaraConsultas = QStringLiteral("/proc/no-such-folder/consultas.kvx");
    EXPECT_FALSE(CreaMascarasConsultas());
    SharedLookupSettings() = {};
}

}  // namespace
}  // namespace vandria::startup
