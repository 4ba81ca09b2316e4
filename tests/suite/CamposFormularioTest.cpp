/*
 * Tests CamposFormulario. KeyTest tells whether a key code confirms a field. FindByFieldName
 * returns the index of the first control in a list whose field name, attached with BindField,
 * matches the name searched for.
 */
#include "suite/CamposFormulario.h"

#include <gtest/gtest.h>

#include <QTimer>

#include <memory>

using namespace vandria::suite;

TEST(KeyTest, EnterConfirmsAFieldOtherKeysDoNot) {
    CamposFormulario fields;
    // Code 13 and Qt's Return and Enter keys confirm; other codes, Tab and F2 among them, do not.
    for (int key : {13, int(Qt::Key_Return), int(Qt::Key_Enter)})
        EXPECT_TRUE(fields.KeyTest(key)) << key;
    for (int key : {0, 9, 27, 10, 112, int(Qt::Key_Tab), int(Qt::Key_F2)})
        EXPECT_FALSE(fields.KeyTest(key)) << key;
}

TEST(FindByFieldName, FindsTheControlBoundToAFieldIgnoringLetterCase) {
    // The e-mail boxes of the main screen: element 0 is the user box, bound to nothing.
    const char* bound[] = {"",         "eMail_Usuario", "eMail_Password", "eMail_ServerOtro",
                           "eMail_De", "eMail_Nombre"};
    std::vector<std::unique_ptr<QObject>> owned;
    std::vector<QObject*> txtfields;
    for (const char* field : bound) {
        owned.push_back(std::make_unique<QObject>());
        CamposFormulario::BindField(owned.back().get(), QString::fromLatin1(field));
        txtfields.push_back(owned.back().get());
    }
    CamposFormulario fields;
    // Matching ignores case and trims the searched name. A prefix of a bound name does not match,
    // and an empty name matches nothing, not even element 0 bound to "", so both give -1.
    EXPECT_EQ(fields.FindByFieldName(QStringLiteral("email_password"), txtfields), 2);
    EXPECT_EQ(fields.FindByFieldName(QStringLiteral(" EMAIL_NOMBRE "), txtfields), 5);
    EXPECT_EQ(fields.FindByFieldName(QStringLiteral("eMail_Server"), txtfields), -1);
    EXPECT_EQ(fields.FindByFieldName(QString(), txtfields), -1);

    // Null entries are skipped, but the indices returned still count them.
    txtfields[1] = nullptr;  // an unloaded element is skipped
    EXPECT_EQ(fields.FindByFieldName(QStringLiteral("eMail_De"), txtfields), 4);
    EXPECT_EQ(CamposFormulario::FieldOf(txtfields[4]), QStringLiteral("eMail_De"));
}

TEST(FindByFieldName, TakesControlArraysOfAnyControlType) {
    QTimer password, confirmation;
    CamposFormulario::BindField(&password, QStringLiteral("PASSWORD"));
    CamposFormulario::BindField(&confirmation, QStringLiteral("REPASSWORD"));
    // The list can hold any QObject-derived pointer type, not only QObject*.
    std::vector<QTimer*> boxes{&password, &confirmation};
    EXPECT_EQ(CamposFormulario::Instance().FindByFieldName(QStringLiteral("repassword"), boxes), 1);
    EXPECT_EQ(CamposFormulario::Instance().FindByFieldName(QStringLiteral("password"), boxes), 0);
}
