-- A bag is found by its number: the stock holds each bag number once. A bag that has left the
-- stock (CKZT00 '1') does not count, so its history stays.
CREATE UNIQUE INDEX UX_XK_XYRK00_XDBH00_INSTOCK ON XK_XYRK00 (XDBH00) WHERE CKZT00 = '0';
