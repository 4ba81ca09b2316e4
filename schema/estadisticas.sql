-- The statistics database "KX_ESTADISTICAS" that sits beside the company databases on the
-- same server. Vandria only keeps settings there (the command time-out among them).
-- SQLite dialect with SQL Server-like declared types; text compares case-blind.

-- Settings as key/value rows, laid out as in the company database.
CREATE TABLE TA_CONFIGURACION (
    Clave varchar(100) COLLATE NOCASE NOT NULL PRIMARY KEY,
    Grupo varchar(50) COLLATE NOCASE,
    Valor varchar(255) COLLATE NOCASE,
    valoraux varchar(2000) COLLATE NOCASE,
    PoliticaNegocio bit DEFAULT 0
);
