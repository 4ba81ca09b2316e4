-- The suite's company database as Vandria reads and writes it.
-- SQLite dialect with SQL Server-like declared types, so that every column maps onto the
-- field type the routines expect. Every text column compares case-blind (COLLATE NOCASE),
-- as the suite's SQL Server collation does. The same schema serves the company database,
-- its point-of-sale databases and the company-group database, so every table the
-- replication copies exists in each of them with the same keys.

-- Menu catalogue of every program of the suite: one row per task, nested through Titulo.
CREATE TABLE TA_MENU (
    MENU varchar(20) COLLATE NOCASE NOT NULL,
    Clave varchar(20) COLLATE NOCASE NOT NULL,
    Titulo varchar(20) COLLATE NOCASE,
    Nombre varchar(100) COLLATE NOCASE,
    Imagen varchar(50) COLLATE NOCASE,
    Proceso varchar(100) COLLATE NOCASE,
    Orden varchar(20) COLLATE NOCASE,
    HABILITADO bit DEFAULT 1,
    PRIMARY KEY (MENU, Clave)
);
-- Grants name a task by its key alone, so the joins from TA_TAREAS look it up by Clave.
CREATE INDEX IX_TA_MENU_Clave ON TA_MENU (Clave);

-- Users and user groups (ESGRUPO = 1) with their operating attributes; a member names its group in GRUPO.
CREATE TABLE TA_USUARIOS (
    NOMBRE varchar(50) COLLATE NOCASE NOT NULL PRIMARY KEY,
    SISTEMA varchar(20) COLLATE NOCASE,
    DESCRIPCION varchar(100) COLLATE NOCASE,
    Password varchar(100) COLLATE NOCASE,
    CambiarProximoInicio smallint DEFAULT 0,
    Administrador int DEFAULT 0,
    ESGRUPO bit DEFAULT 0,
    GRUPO varchar(50) COLLATE NOCASE,
    CAJASIND bit,
    UNEGOCIOIND bit,
    MENUIND bit,
    UNegocio varchar(4) COLLATE NOCASE,
    idcaja varchar(4) COLLATE NOCASE,
    IdDeposito varchar(4) COLLATE NOCASE,
    IdVendedor varchar(4) COLLATE NOCASE,
    sucot varchar(4) COLLATE NOCASE,
    letot varchar(1) COLLATE NOCASE,
    clasepusa varchar(30) COLLATE NOCASE,
    V_Modificaprecio smallint,
    permitebloqueo smallint,
    ModificaListaPrecios smallint,
    ModificaCostos smallint,
    V_CantidadNegativa smallint,
    V_Descuentos smallint,
    CondicionVenta smallint,
    V_Recargos smallint,
    V_Cotizacion smallint,
    V_ConsultaHistorica smallint,
    ADMINCENTRAL smallint,
    astanular smallint,
    astmodificar smallint,
    provblockcondcpra smallint,
    provsolocondcpra smallint,
    verproforma smallint,
    V_AbrirCajon smallint,
    ChkSolicitudPnlSinOT smallint,
    HelpCenter smallint,
    VerChequesEnAgenda smallint,
    CierreCiego smallint,
    StockOcultaImportes smallint,
    AnulaBonos smallint,
    MuestraImporteOT smallint,
    V_ModificaArtLuegoDeCargado smallint,
    email_server varchar(50) COLLATE NOCASE,
    eMail_ServerOtro varchar(150) COLLATE NOCASE,
    email_usuario varchar(150) COLLATE NOCASE,
    email_password varchar(150) COLLATE NOCASE,
    email_nombre varchar(150) COLLATE NOCASE,
    email_de varchar(150) COLLATE NOCASE,
    OBSERVACIONES text COLLATE NOCASE
);

-- Task grants: the menu tasks (TA_MENU.Clave) each user or group may run in a program.
CREATE TABLE TA_TAREAS (
    USUARIO varchar(50) COLLATE NOCASE NOT NULL,
    SISTEMA varchar(20) COLLATE NOCASE NOT NULL,
    TAREA varchar(20) COLLATE NOCASE NOT NULL,
    PRIMARY KEY (USUARIO, SISTEMA, TAREA)
);

-- Settings as key/value rows; keys are unique whatever their group.
CREATE TABLE TA_CONFIGURACION (
    Clave varchar(100) COLLATE NOCASE NOT NULL PRIMARY KEY,
    Grupo varchar(50) COLLATE NOCASE,
    Valor varchar(255) COLLATE NOCASE,
    valoraux varchar(2000) COLLATE NOCASE,
    PoliticaNegocio bit DEFAULT 0
);

-- Chart of accounts, clients and suppliers included; payment means carry a MedioDePago code.
CREATE TABLE MA_CUENTAS (
    CODIGO varchar(15) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DESCRIPCION varchar(100) COLLATE NOCASE,
    TIPOVISTA varchar(2) COLLATE NOCASE,
    MedioDePago varchar(4) COLLATE NOCASE,
    CodigoOpcional varchar(10) COLLATE NOCASE,
    bloqueo smallint DEFAULT 0,
    IMPUTABLE bit DEFAULT 1
);

-- Accounts (payment means among them) a user or a group may use.
CREATE TABLE MA_CUENTAS_USUARIOS (
    Cuenta varchar(15) COLLATE NOCASE NOT NULL,
    GrupoUser varchar(50) COLLATE NOCASE NOT NULL,
    PRIMARY KEY (Cuenta, GrupoUser)
);

-- Product families, nested by code length.
CREATE TABLE V_TA_FAMILIAS (
    IDFAMILIA varchar(10) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DESCRIPCION varchar(100) COLLATE NOCASE
);

-- Product families a group may buy.
CREATE TABLE V_TA_FAMILIAS_USUARIOS (
    IDFAMILIA varchar(10) COLLATE NOCASE NOT NULL,
    GRUPOUSER varchar(50) COLLATE NOCASE NOT NULL,
    PRIMARY KEY (GRUPOUSER, IDFAMILIA)
);

-- Business units (head office and branches).
CREATE TABLE V_TA_UNIDADNEGOCIO (
    Codigo varchar(4) COLLATE NOCASE NOT NULL PRIMARY KEY,
    Descripcion varchar(50) COLLATE NOCASE
);

-- Cash boxes; a box without a business unit may be used from any unit.
CREATE TABLE V_TA_CAJAS (
    IDCAJAS varchar(4) COLLATE NOCASE NOT NULL PRIMARY KEY,
    Descripcion varchar(50) COLLATE NOCASE,
    UNIDADNEGOCIO varchar(4) COLLATE NOCASE
);

-- Warehouses; a shared one (COMPARTIDO = 1) serves every business unit.
CREATE TABLE V_TA_DEPOSITO (
    IdDeposito varchar(4) COLLATE NOCASE NOT NULL PRIMARY KEY,
    Descripcion varchar(50) COLLATE NOCASE,
    UNIDADNEGOCIO varchar(4) COLLATE NOCASE,
    COMPARTIDO bit DEFAULT 0
);

-- Sellers a user may be related to.
CREATE TABLE V_TA_VENDEDORES (
    IDVENDEDOR varchar(4) COLLATE NOCASE NOT NULL PRIMARY KEY,
    NOMBRE varchar(50) COLLATE NOCASE,
    COMISION money DEFAULT 0,
    BAJA bit DEFAULT 0
);

-- One row per program start; the exit time is written when the session closes.
CREATE TABLE Control_Acceso (
    Id INTEGER PRIMARY KEY AUTOINCREMENT,
    Maquina varchar(50) COLLATE NOCASE,
    Usuario varchar(50) COLLATE NOCASE,
    Formulario varchar(50) COLLATE NOCASE,
    Tarea varchar(100) COLLATE NOCASE,
    Ingreso varchar(20) COLLATE NOCASE,
    NombreUsuario varchar(50) COLLATE NOCASE,
    EGRESO varchar(20) COLLATE NOCASE
);

-- Audit trail of notable actions (failed logins among them).
CREATE TABLE V_MV_CPTEACCIONES (
    TC varchar(4) COLLATE NOCASE,
    IdComprobante varchar(20) COLLATE NOCASE,
    IdComplemento int,
    Tipo_accion varchar(2) COLLATE NOCASE,
    FECHAHORA datetime,
    Usuario varchar(50) COLLATE NOCASE,
    PC varchar(50) COLLATE NOCASE,
    SYSTEMUSER varchar(255) COLLATE NOCASE,
    Proceso varchar(255) COLLATE NOCASE,
    ProcesoLote varchar(25) COLLATE NOCASE,
    Cuenta varchar(15) COLLATE NOCASE
);

-- Statement scripts that failed, with the statement and who ran it.
CREATE TABLE AUX_ERR (
    Proceso varchar(255) COLLATE NOCASE,
    fecha varchar(20) COLLATE NOCASE,
    Error int,
    Descripcion varchar(250) COLLATE NOCASE,
    Sql text COLLATE NOCASE,
    PC varchar(50) COLLATE NOCASE,
    Usuario varchar(50) COLLATE NOCASE
);

-- Points of sale: where each database lives, what it does not receive, what awaits it.
CREATE TABLE V_TA_TPV (
    Codigo varchar(4) COLLATE NOCASE NOT NULL PRIMARY KEY,
    Descripcion varchar(100) COLLATE NOCASE,
    Server varchar(100) COLLATE NOCASE,
    Dbname varchar(50) COLLATE NOCASE,
    Usuario varchar(50) COLLATE NOCASE,
    Password varchar(50) COLLATE NOCASE,
    OL_ExceptoArticulos bit DEFAULT 0,
    OL_ExceptoPrecios bit DEFAULT 0,
    OL_ExceptoCuentas bit DEFAULT 0,
    OL_ExceptoTablas bit DEFAULT 0,
    INTERNET bit DEFAULT 0,
    BAJA bit DEFAULT 0,
    CONECTADO bit DEFAULT 0,
    ULTIMA_DETECCION datetime,
    PEND_CLIENTES bit DEFAULT 0,
    PEND_PROVEEDORES bit DEFAULT 0,
    PEND_TABLAS bit DEFAULT 0,
    PEND_ARTICULOS bit DEFAULT 0,
    PEND_PRECIOS bit DEFAULT 0
);

-- Journal entries, one row per account line.
CREATE TABLE MV_ASIENTOS (
    CUENTA varchar(15) COLLATE NOCASE NOT NULL,
    SECUENCIA int NOT NULL,
    TC varchar(4) COLLATE NOCASE NOT NULL,
    SUCURSAL varchar(4) COLLATE NOCASE NOT NULL,
    NUMERO varchar(8) COLLATE NOCASE NOT NULL,
    LETRA varchar(1) COLLATE NOCASE NOT NULL,
    [NUMERO ASIENTO] int NOT NULL,
    MES_OPERATIVO varchar(7) COLLATE NOCASE NOT NULL,
    FECHA datetime,
    DEBE money DEFAULT 0,
    HABER money DEFAULT 0,
    DESCRIPCION varchar(100) COLLATE NOCASE,
    PRIMARY KEY (CUENTA, SECUENCIA, TC, SUCURSAL, NUMERO, LETRA, [NUMERO ASIENTO], MES_OPERATIVO)
);

-- Daily balances per account.
CREATE TABLE AC_CUENTASDIARIO (
    CUENTA varchar(15) COLLATE NOCASE NOT NULL,
    FECHA datetime NOT NULL,
    DEBE money DEFAULT 0,
    HABER money DEFAULT 0,
    PRIMARY KEY (CUENTA, FECHA)
);

-- Daily balances per account and cost centre.
CREATE TABLE AC_CUENTASDIARIO_CCOSTO (
    CUENTA varchar(15) COLLATE NOCASE NOT NULL,
    CCOSTO varchar(10) COLLATE NOCASE NOT NULL,
    FECHA datetime NOT NULL,
    DEBE money DEFAULT 0,
    HABER money DEFAULT 0,
    PRIMARY KEY (CUENTA, CCOSTO, FECHA)
);

-- Confidentiality synonyms, where the statements of users who are not administrators are
-- pointed. On SQL Server they filter what each user may see; here they show every row.
-- The synonym of the cost-centre diary is spelled SS_AC_CUENTAS_DIARIO_CCOSTO, unlike its table.
CREATE VIEW SS_MA_CUENTAS AS SELECT * FROM MA_CUENTAS;
CREATE VIEW SS_V_TA_DEPOSITO AS SELECT * FROM V_TA_DEPOSITO;
CREATE VIEW SS_MV_ASIENTOS AS SELECT * FROM MV_ASIENTOS;
CREATE VIEW SS_V_TA_FAMILIAS AS SELECT * FROM V_TA_FAMILIAS;
CREATE VIEW SS_V_TA_CAJAS AS SELECT * FROM V_TA_CAJAS;
CREATE VIEW SS_AC_CUENTASDIARIO AS SELECT * FROM AC_CUENTASDIARIO;
CREATE VIEW SS_AC_CUENTAS_DIARIO_CCOSTO AS SELECT * FROM AC_CUENTASDIARIO_CCOSTO;

-- Lookups the group screen runs by assignment.
CREATE INDEX IX_TA_USUARIOS_GRUPO ON TA_USUARIOS (GRUPO);
CREATE INDEX IX_MA_CUENTAS_USUARIOS_GRUPOUSER ON MA_CUENTAS_USUARIOS (GrupoUser, Cuenta);
