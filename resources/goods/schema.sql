-- The goods database "data.dll": the company's goods catalogue, the staging table that
-- receives the goods of the file being imported, and the official table of tax
-- classification codes. The program reads and writes rows only; this script builds the
-- shipped file and the databases of the tests and benchmarks.
--
-- Every goods column is text: values stay exactly the text the goods file held, and an
-- absent field is NULL. The statements may run against an existing file: they add what
-- is missing and leave everything else as it is.

CREATE TABLE IF NOT EXISTS qyspbm (
  BM TEXT, MC TEXT, JM TEXT, SPSM TEXT, SL TEXT, GGXH TEXT, JLDW TEXT, DJ TEXT,
  HSJBZ TEXT, YCBZ TEXT, ZWHZYQT TEXT, SSFLBM TEXT, SFXSYHZC TEXT, SSFLBMMC TEXT,
  SYZCLX TEXT, LSLBS TEXT, BMBBH TEXT
);

CREATE TABLE IF NOT EXISTS ls_qyspbm (
  BM TEXT, MC TEXT, JM TEXT, SPSM TEXT, SL TEXT, GGXH TEXT, JLDW TEXT, DJ TEXT,
  HSJBZ TEXT, YCBZ TEXT, ZWHZYQT TEXT, SSFLBM TEXT, SFXSYHZC TEXT, SSFLBMMC TEXT,
  SYZCLX TEXT, LSLBS TEXT, BMBBH TEXT
);

-- The official code table: code, name, short name, HZX ('Y' for a summary row that cannot go
-- on an invoice), VAT rates ("13%、9%"), special VAT management, keywords, description.
-- It holds no user data: the build tool drops and refills it whenever it renews a file.
CREATE TABLE IF NOT EXISTS ssflbm (
  SPBM TEXT, SPMC TEXT, SPBMJC TEXT, HZX TEXT, ZZSSL TEXT, ZZSTSGL TEXT, GJZ TEXT, SM TEXT
);

-- Goods are matched by trimmed name: the lookup by name and both steps of the merge
-- compare trim(MC), so each side of the merge has an index on that expression.
CREATE INDEX IF NOT EXISTS qyspbm_trim_mc ON qyspbm (trim(MC));
CREATE INDEX IF NOT EXISTS ls_qyspbm_trim_mc ON ls_qyspbm (trim(MC));

-- The name of a tax classification code is looked up for every imported sales-list line.
CREATE INDEX IF NOT EXISTS ssflbm_spbm ON ssflbm (SPBM);

-- Search of the code table by name, short name, keywords and description ("codes search"):
-- trigrams match any substring of three or more characters, Chinese text included. The
-- index takes its text from ssflbm; the build tool rebuilds it after filling the table.
CREATE VIRTUAL TABLE IF NOT EXISTS ssflbm_fts USING fts5 (
  SPMC, SPBMJC, GJZ, SM, content='ssflbm', tokenize='trigram'
);
