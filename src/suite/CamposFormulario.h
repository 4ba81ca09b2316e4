#pragma once

#include "suite/ProgramWide.h"

#include <QObject>
#include <QString>
#include <QVariant>

#include <vector>

namespace vandria::suite {

// The suite's form-fields object: which control edits which data field, and
// which keys confirm a field.
//
// A control declares the data field it edits with the dynamic property
// "DataField" (BindField sets it), the way the suite's forms carry a field
// name on each box of a control array.
class CamposFormulario : public ProgramWide<CamposFormulario> {
public:
    static constexpr const char* kDataFieldProperty = "DataField";

    // Binds a control to a data field (sets its "DataField" property).
    static void BindField(QObject* control, const QString& field);
    // The data field a control is bound to; "" when none or no control.
    static QString FieldOf(const QObject* control);

    // True for the keys that confirm a field: Enter, given as the code 13 the
    // suite's routines use or as Qt's Key_Return / Key_Enter.
    bool KeyTest(int keyCode) const;

    // The position in `controls` of the first control bound to `name`, compared
    // trimmed and without regard to letter case; -1 when none is. Null entries
    // are skipped. Takes any container of pointers to QObject or a subclass
    // (a control array such as std::vector<QLineEdit*>).
    template <typename Controls>
    int FindByFieldName(const QString& name, const Controls& controls) const {
        std::vector<const QObject*> objects;
        for (const auto* control : controls)
            objects.push_back(control);
        return IndexOfField(name, objects);
    }

private:
    int IndexOfField(const QString& name, const std::vector<const QObject*>& controls) const;
};

}  // namespace vandria::suite
