-- Rights and views that the login reads: user groups and their rights per system, the
-- departments in which a user may work, the system modules, and the server's own views of its
-- instance and sessions as the embedded database offers them.

CREATE TABLE XT_XTMK00 (            -- modules of a system
    XTDM00 TEXT NOT NULL,           -- system code
    MKDM00 TEXT NOT NULL,           -- module code
    MKNBMC TEXT,                    -- internal name (an action of the main window)
    MKWBMC TEXT,                    -- name shown
    BZ0000 TEXT DEFAULT '1',        -- '0' given to no group
    PRIMARY KEY (XTDM00, MKDM00)
);

CREATE TABLE XT_ZBDM00 (            -- user groups
    ZBDM00 TEXT PRIMARY KEY,        -- group code
    ZBMC00 TEXT,                    -- group name
    XTDM00 TEXT                     -- system the group belongs to
);

CREATE TABLE XT_ZBQX00 (            -- modules granted to a group
    XTDM00 TEXT NOT NULL,
    ZBDM00 TEXT NOT NULL,
    MKDM00 TEXT NOT NULL,
    PRIMARY KEY (XTDM00, ZBDM00, MKDM00)
);
CREATE INDEX IX_XT_ZBQX00_ZBDM00 ON XT_ZBQX00 (ZBDM00, XTDM00);

CREATE TABLE XT_YHZB00 (            -- the groups of a user
    YGBH00 INTEGER NOT NULL,
    ZBDM00 TEXT NOT NULL,
    PRIMARY KEY (YGBH00, ZBDM00)
);
CREATE INDEX IX_XT_YHZB00_ZBDM00 ON XT_YHZB00 (ZBDM00);

CREATE VIEW VW_XT_YHZB00 AS
    SELECT YGBH00, ZBDM00 FROM XT_YHZB00;

CREATE TABLE XT_YHBMQX (            -- the departments in which a user may work, per system
    XTDM00 TEXT NOT NULL,
    BMBH00 INTEGER NOT NULL,
    YGBH00 INTEGER NOT NULL,
    PRIMARY KEY (XTDM00, YGBH00, BMBH00)
);

CREATE VIEW VW_XT_YHBMQX AS
    SELECT XTDM00, BMBH00, YGBH00 FROM XT_YHBMQX;

-- The server's instance and the current session, as the views of the same names on the server.
CREATE VIEW V$INSTANCE AS
    SELECT USERENV('INSTANCE_NAME') AS INSTANCE_NAME, USERENV('SERVER_HOST') AS HOST_NAME;

CREATE VIEW V$SESSION AS
    SELECT USERENV('SESSIONID') AS AUDSID, USERENV('SID') AS SID, 1 AS "SERIAL#",
           USERENV('MODULE') AS PROGRAM, USERENV('TERMINAL') AS MACHINE;
