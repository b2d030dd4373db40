-- Rights, user parameters and grid layouts of the workstation, and the tables of the print
-- templates and integrated reports that the main menu reads.

CREATE TABLE IF NOT EXISTS XT_YHCS00 (  -- user parameters
    YGBH00 INTEGER NOT NULL,            -- employee
    NAME00 TEXT NOT NULL,               -- key
    VALUE0 TEXT,                        -- value
    BZ0000 TEXT                         -- description
);
CREATE INDEX IF NOT EXISTS IX_XT_YHCS00_YGBH00 ON XT_YHCS00 (YGBH00, NAME00);

CREATE TABLE IF NOT EXISTS XT_XTMK00 (  -- modules of the systems
    XTDM00 TEXT NOT NULL,               -- system: 'O' this program, '0' integrated reports, '+' public modules
    MKDM00 TEXT NOT NULL,               -- module code
    MKNBMC TEXT,                        -- internal name (an action of the main window, a public module)
    MKWBMC TEXT,                        -- name shown
    BZ0000 TEXT                         -- '0' given to no group
);
CREATE INDEX IF NOT EXISTS IX_XT_XTMK00_XTDM00 ON XT_XTMK00 (XTDM00, MKDM00);

CREATE TABLE IF NOT EXISTS XT_ZBQX00 (  -- modules granted to a user group
    XTDM00 TEXT NOT NULL,
    ZBDM00 TEXT NOT NULL,               -- group
    MKDM00 TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS IX_XT_ZBQX00_ZBDM00 ON XT_ZBQX00 (ZBDM00, XTDM00, MKDM00);

CREATE TABLE IF NOT EXISTS XT_YHZB00 (  -- the groups of a user
    YGBH00 INTEGER NOT NULL,
    ZBDM00 TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS IX_XT_YHZB00_YGBH00 ON XT_YHZB00 (YGBH00);
CREATE VIEW IF NOT EXISTS VW_XT_YHZB00 AS SELECT YGBH00, ZBDM00 FROM XT_YHZB00;

CREATE TABLE IF NOT EXISTS xt_qxzbqx (  -- modules of a filter group
    qxzbdm TEXT NOT NULL,
    xtdm00 TEXT NOT NULL,
    mkdm00 TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS IX_xt_qxzbqx_qxzbdm ON xt_qxzbqx (qxzbdm, xtdm00);

CREATE TABLE IF NOT EXISTS xt_yhqxzb (  -- the filter groups of a user
    qxzbdm TEXT NOT NULL,
    ygbh00 INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS IX_xt_yhqxzb_ygbh00 ON xt_yhqxzb (ygbh00);

CREATE TABLE IF NOT EXISTS XT_ZDYLXS (  -- saved grid column layouts
    YGBH00 INTEGER NOT NULL,            -- user
    BMBH00 INTEGER NOT NULL,            -- department
    DLXTMC TEXT NOT NULL,               -- system name
    CTMC00 TEXT NOT NULL,               -- window
    DBGRIN TEXT NOT NULL,               -- grid
    LS0000 INTEGER NOT NULL,            -- column position from 0
    SFXS00 TEXT                         -- 'Y' shown, 'N' hidden
);
CREATE INDEX IF NOT EXISTS IX_XT_ZDYLXS_USER ON XT_ZDYLXS (YGBH00, BMBH00, DLXTMC, CTMC00, DBGRIN);

-- Print templates and their types (as far as the main menu reads them; the integrated reports
-- have their own script).
CREATE TABLE IF NOT EXISTS T_TEMPTYPE (
    F_SYSID TEXT NOT NULL,
    F_TYPEID INTEGER NOT NULL,
    F_TYPENAME TEXT
);
CREATE TABLE IF NOT EXISTS T_CTLTEMP (
    F_SYSID TEXT NOT NULL,
    F_TEMPID INTEGER NOT NULL,
    F_TEMPTYPE INTEGER,
    F_TEMPNAME TEXT
);
CREATE INDEX IF NOT EXISTS IX_T_CTLTEMP_SYS ON T_CTLTEMP (F_SYSID, F_TEMPID);
