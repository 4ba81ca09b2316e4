/*
 * Links controls to data field names through the dynamic property kDataFieldProperty, and finds a
 * control by its field name; KeyTest tells whether a key code means Enter.
 */
#include "suite/CamposFormulario.h"

namespace vandria::suite {

void CamposFormulario::BindField(QObject* control, const QString& field) {
    if (control)
        control->setProperty(kDataFieldProperty, field);
}

QString CamposFormulario::FieldOf(const QObject* control) {
    return control ? control->property(kDataFieldProperty).toString() : QString();
}

bool CamposFormulario::KeyTest(int keyCode) const {
    constexpr int kEnterCode = 13;
    // 13 is the carriage-return character code; Qt's two Enter key codes are accepted as well.
    return keyCode == kEnterCode || keyCode == Qt::Key_Return || keyCode == Qt::Key_Enter;
}

int CamposFormulario::IndexOfField(const QString& name, const std::vector<const QObject*>& controls) const {
    const QString wanted = name.trimmed();
    if (wanted.isEmpty())
        return -1;
    // The match is trimmed and ignores letter case. Null entries are skipped, and the first match
    // wins.
    for (size_t i = 0; i < controls.size(); ++i)
        if (controls[i] && FieldOf(controls[i]).trimmed().compare(wanted, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

}  // namespace vandria::suite
