#pragma once

// The numbers of ADO 2.x, so that routines read as they do against ADO.
namespace vandria::adodb {

enum CursorTypeEnum : int {
    adOpenUnspecified = -1,
    adOpenForwardOnly = 0,
    adOpenKeyset = 1,
    adOpenDynamic = 2,
    adOpenStatic = 3,
};

enum LockTypeEnum : int {
    adLockUnspecified = -1,
    adLockReadOnly = 1,
    adLockPessimistic = 2,
    adLockOptimistic = 3,
    adLockBatchOptimistic = 4,
};

enum CursorLocationEnum : int {
    adUseServer = 2,
    adUseClient = 3,
};

enum ObjectStateEnum : int {
    adStateClosed = 0,
    adStateOpen = 1,
    adStateConnecting = 2,
    adStateExecuting = 4,
    adStateFetching = 8,
};

enum EditModeEnum : int {
    adEditNone = 0,
    adEditInProgress = 1,
    adEditAdd = 2,
};

enum CommandTypeEnum : int {
    adOptionUnspecified = -1,
    adCmdText = 1,
    adCmdTable = 2,
    adExecuteNoRecords = 128,
};

enum IsolationLevelEnum : int {
    adXactUnspecified = -1,
    adXactReadUncommitted = 256,
    adXactReadCommitted = 4096,
    adXactRepeatableRead = 65536,
    adXactSerializable = 1048576,
};

enum SchemaEnum : int {
    adSchemaColumns = 4,
    adSchemaTables = 20,
};

enum DataTypeEnum : int {
    adEmpty = 0,
    adSmallInt = 2,
    adInteger = 3,
    adSingle = 4,
    adDouble = 5,
    adCurrency = 6,
    adDate = 7,
    adBSTR = 8,
    adBoolean = 11,
    adVariant = 12,
    adDecimal = 14,
    adTinyInt = 16,
    adUnsignedTinyInt = 17,
    adBigInt = 20,
    adGUID = 72,
    adBinary = 128,
    adChar = 129,
    adWChar = 130,
    adNumeric = 131,
    adDBDate = 133,
    adDBTime = 134,
    adDBTimeStamp = 135,
    adVarChar = 200,
    adLongVarChar = 201,
    adVarWChar = 202,
    adLongVarWChar = 203,
    adVarBinary = 204,
    adLongVarBinary = 205,
};

// ADO's own error numbers (Err.Number of the failing call).
enum ErrorValueEnum : long {
    adErrNoCurrentRecord = 3021,      // EOF or BOF is true, or the row was deleted
    adErrIllegalOperation = 3219,     // not allowed in this context
    adErrItemNotFound = 3265,         // no field of that name or ordinal
    adErrObjectClosed = 3704,         // not allowed while the object is closed
    adErrObjectOpen = 3705,           // not allowed while the object is open
    adErrInvalidConnection = 3709,    // the connection cannot be used
    adErrFeatureNotAvailable = 3251,  // the provider cannot do this
};

// Provider failures, as the HRESULT the provider returns (signed, as VB shows them).
inline constexpr long E_FAIL_ = -2147467259;                  // 0x80004005 unspecified failure
inline constexpr long DB_E_ERRORSINCOMMAND = -2147217900;     // 0x80040E14 errors in the statement
inline constexpr long DB_E_NOTABLE = -2147217865;             // 0x80040E37 unknown table or view
inline constexpr long DB_E_INTEGRITYVIOLATION = -2147217873;  // 0x80040E2F constraint violated
inline constexpr long DB_E_ABORTLIMITREACHED = -2147217871;   // 0x80040E31 timeout expired
inline constexpr long DB_E_DATAOVERFLOW = -2147217833;        // 0x80040E57 value too long for its column
inline constexpr long DB_E_ERRORSOCCURRED = -2147217887;      // 0x80040E21 multiple-step operation failed
inline constexpr long DB_E_ROWNOTFOUND = -2147217864;         // 0x80040E38 row cannot be located for updating
inline constexpr long XACT_E_NOTRANSACTION = -2147168242;     // 0x8004D00E no transaction is active
inline constexpr long XACT_E_XTIONEXISTS = -2147168237;       // 0x8004D013 only one transaction per session

// SQL Server native error numbers the routines act on.
inline constexpr long kNativeLostConnection = 11;  // general network error
inline constexpr long kNativeUnknownColumn = 207;
inline constexpr long kNativeUnknownObject = 208;
inline constexpr long kNativeNotNull = 515;
inline constexpr long kNativeConstraint = 547;
inline constexpr long kNativeDuplicateKey = 2627;
inline constexpr long kNativeCannotOpenDatabase = 4060;
inline constexpr long kNativeTruncation = 8152;
inline constexpr long kNativeStatementTerminated = 3621;
inline constexpr long kNativeLoginFailed = 18456;

}  // namespace vandria::adodb
