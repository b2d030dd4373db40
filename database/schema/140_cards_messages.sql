-- Card types and accepted hospitals of the card readers, and the notices that the hospital
-- system's administrators publish for the workstations.

CREATE TABLE IC_KLDM00 (            -- card types
    KLDH00 TEXT PRIMARY KEY,        -- card-type code; 'CK', 'JMCK' magnetic cards
    KLMC00 TEXT,                    -- name
    KLLB00 TEXT DEFAULT '0',        -- '0' hospital card, '1' insurance card
    KHQZBH TEXT,                    -- card-number prefix of an insurance card
    SYBZ00 TEXT DEFAULT '1'         -- '0' not in use; wildcard lists follow its order
);
CREATE INDEX IX_IC_KLDM00_SYBZ00 ON IC_KLDM00 (SYBZ00, KLLB00);

CREATE TABLE IC_YYID00 (            -- hospitals whose cards are accepted besides our own
    YYID00 TEXT PRIMARY KEY,
    YYMC00 TEXT
);

-- A card is found by its number and inner number together.
CREATE INDEX IX_IC_YHXX00_ICKNBH ON IC_YHXX00 (ICKH00, ICKNBH);

CREATE TABLE XT_XTTSXX (            -- system notices
    XH0000 INTEGER PRIMARY KEY,     -- order
    XTDM00 TEXT NOT NULL,           -- system code, '-1' every system
    YXQ000 TEXT NOT NULL,           -- last day of validity YYYYMMDD
    TITLE0 TEXT,                    -- title
    XXNR00 TEXT,                    -- text
    FOOTER TEXT,                    -- closing line
    FBRQ00 TEXT                     -- published YYYYMMDD
);
CREATE INDEX IX_XT_XTTSXX_XTDM00 ON XT_XTTSXX (XTDM00, YXQ000);

CREATE VIEW vw_ht_xttsxx AS
    SELECT XH0000, XTDM00, YXQ000 FROM XT_XTTSXX;

CREATE VIEW vw_bm_SystemMessage AS
    SELECT XH0000, XTDM00, YXQ000, TITLE0 AS Title0, XXNR00, FOOTER AS Footer FROM XT_XTTSXX;
