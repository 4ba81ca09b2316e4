#pragma once

#include "platform/adodb/Connection.h"
#include "platform/adodb/Enums.h"
#include "platform/adodb/Variant.h"

#include <QString>

#include <memory>
#include <vector>

namespace vandria::adodb {

struct RecordsetImpl;

// One column of the current row.
class Field {
public:
    QString Name() const;
    int Type() const;          // DataTypeEnum
    long DefinedSize() const;  // characters for text, bytes otherwise
    long ActualSize() const;
    int Precision() const;
    int NumericScale() const;
    // The value in the current row; fails with 3021 when there is no current row.
    Variant Value() const;
    // Changes the current row's value (updatable recordsets, or while adding);
    // fails with 3251 on a read-only recordset, 3021 without a current row.
    void SetValue(const Variant& value);
    Variant OriginalValue() const;
    Field& operator=(const Variant& value) {
        SetValue(value);
        return *this;
    }
    operator Variant() const { return Value(); }

    Field(std::shared_ptr<RecordsetImpl> recordset, int index) : rs_(std::move(recordset)), index_(index) {}

private:
    std::shared_ptr<RecordsetImpl> rs_;
    int index_;
};

class Fields {
public:
    long Count() const;
    // By 0-based ordinal, or by name (case-blind); 3265 when there is none.
    Field Item(long index) const;
    Field Item(const QString& name) const;
    Field operator[](long index) const { return Item(index); }
    Field operator[](const QString& name) const { return Item(name); }
    Field operator[](const char* name) const { return Item(QString::fromUtf8(name)); }
    // Index of the named field, -1 when there is none.
    long IndexOf(const QString& name) const;

    explicit Fields(std::shared_ptr<RecordsetImpl> recordset) : rs_(std::move(recordset)) {}

private:
    std::shared_ptr<RecordsetImpl> rs_;
};

// An ADO Recordset. Copies refer to the same recordset, as COM references do.
// Rows are read when the recordset opens (client-side cursor); moves never go
// back to the database.
class Recordset {
public:
    Recordset();

    // Opens a query on a connection. Fails with 3705 when already open and 3709
    // when the connection is not open; provider failures as Connection::Execute.
    void Open(const QString& source, const Connection& activeConnection, int cursorType = adOpenForwardOnly,
              int lockType = adLockReadOnly, long options = adOptionUnspecified);
    void Close();  // 3704 when already closed
    int State() const;

    int CursorType() const;
    void SetCursorType(int type);  // only while closed
    int LockType() const;
    void SetLockType(int type);  // only while closed
    int CursorLocation() const;
    void SetCursorLocation(int location);
    QString Source() const;
    Connection ActiveConnection() const;

    bool EOF_() const;  // past the last row (also true on an empty recordset)
    bool BOF() const;   // before the first row (also true on an empty recordset)
    bool Eof() const { return EOF_(); }
    void MoveFirst();
    void MoveNext();      // 3021 when already at EOF
    void MovePrevious();  // 3021 when already at BOF; 3219 on a forward-only cursor
    void MoveLast();      // 3219 on a forward-only cursor
    void Move(long rows);
    long RecordCount() const;  // -1 on a forward-only cursor, as ADO reports it
    // 1-based; -2 (adPosBOF) before the first row, -3 (adPosEOF) past the last.
    long AbsolutePosition() const;
    void SetAbsolutePosition(long position);

    Fields GetFields() const;
    Field operator[](long index) const { return GetFields().Item(index); }
    Field operator[](const QString& name) const { return GetFields().Item(name); }
    Field operator[](const char* name) const { return GetFields().Item(QString::fromUtf8(name)); }

    // Updatable recordsets (adLockOptimistic or pessimistic on a statement over one
    // table). AddNew starts a new row; Update writes the pending row: an INSERT for
    // a new row, else one UPDATE of the changed fields whose WHERE names the
    // primary key (or every original value) and that must touch exactly one row.
    void AddNew();
    void Update();
    void CancelUpdate();
    void Delete();
    int EditMode() const;

    // Rows from the current one on, as rows[field][row] like ADO's GetRows
    // (count < 0: all of them); the current row moves past them.
    std::vector<std::vector<Variant>> GetRows(long count = -1);

    bool SameAs(const Recordset& other) const { return impl_ == other.impl_; }

    std::shared_ptr<RecordsetImpl> impl() const { return impl_; }

private:
    std::shared_ptr<RecordsetImpl> impl_;
};

}  // namespace vandria::adodb
