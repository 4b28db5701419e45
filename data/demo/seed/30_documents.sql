-- Document types and VAT rates of the demo company (fictitious series validation codes).
-- FS: simplified invoice of the counter; FR: invoice-receipt; FT: invoice; NC: credit note;
-- CM: table bill (a working document: no stock, account or till movement).
-- Each has series A, registered and active, its seal stored as the series data give it, and
-- its option flags (Extra3Doc) all off, so that a sale point takes it for its slots. The
-- counter's FS and FR post to the customer's current account, settled at once by the
-- payments, which go to the till: the till's session holds its sales.
INSERT INTO TipoIva (CodTipoIva, DesTipoIva, PercTipoIva, Registo, ControloUser, ControloData) VALUES ('NOR', 'Taxa normal', 23, '2026-01-01', 'SYS', '2026-01-01');
INSERT INTO TipoIva (CodTipoIva, DesTipoIva, PercTipoIva, Registo, ControloUser, ControloData) VALUES ('INT', 'Taxa intermédia', 13, '2026-01-01', 'SYS', '2026-01-01');
INSERT INTO TipoIva (CodTipoIva, DesTipoIva, PercTipoIva, Registo, ControloUser, ControloData) VALUES ('RED', 'Taxa reduzida', 6, '2026-01-01', 'SYS', '2026-01-01');
INSERT INTO TipoIva (CodTipoIva, DesTipoIva, PercTipoIva, Registo, ControloUser, ControloData) VALUES ('ISE', 'Isento', 0, '2026-01-01', 'SYS', '2026-01-01');
INSERT INTO TipoDocumento (CodTipoDoc, DesTipoDoc, TipoDoc, DestTipoDoc, MovStockDoc, TipoMovDoc, TipoStockDoc, ActQuantDoc, ActValorDoc, ActExiDoc,
  TipoCCDoc, FazMovTesDoc, SAFTTipoDoc, SerieTipoDoc, DescEmiDoc, NDigNumDoc, ModEmiDoc, NViasTipoDoc, NLinhasTipoDoc, ActivoDoc, TodosUsamDoc,
  TodasEntUsamDoc, CtrNumeracaoDoc, CtrDataDoc, TpPvpTipoDoc, NumUltDoc, NumSeqProcDoc, IdTipoLinhaCC, Extra3Doc, OpcoesTipoDoc,
  ATSerieTipoDoc, StSerieTipoDoc, ChaveTipoDoc, DtSignTipoDoc, Registo, ControloUser, ControloData)
VALUES ('FS', 'Fatura Simplificada', 0, 1, 1, 1, 0, 1, 1, 1,
  3, 1, 19, 'A', '[!S]', 6, 'FS', 1, 1, 1, 1,
  1, 1, 1, 1, 0, 0, '0', '00000000000000000000000000000000000000000000000000', '',
  'DEMOFS01', 1, '939-153621', '2026-01-01', '2026-01-01', 'SYS', '2026-01-01');
INSERT INTO TipoDocumento (CodTipoDoc, DesTipoDoc, TipoDoc, DestTipoDoc, MovStockDoc, TipoMovDoc, TipoStockDoc, ActQuantDoc, ActValorDoc, ActExiDoc,
  TipoCCDoc, FazMovTesDoc, SAFTTipoDoc, SerieTipoDoc, DescEmiDoc, NDigNumDoc, ModEmiDoc, NViasTipoDoc, NLinhasTipoDoc, ActivoDoc, TodosUsamDoc,
  TodasEntUsamDoc, CtrNumeracaoDoc, CtrDataDoc, TpPvpTipoDoc, NumUltDoc, NumSeqProcDoc, IdTipoLinhaCC, Extra3Doc, OpcoesTipoDoc,
  ATSerieTipoDoc, StSerieTipoDoc, ChaveTipoDoc, DtSignTipoDoc, Registo, ControloUser, ControloData)
VALUES ('FR', 'Fatura-Recibo', 0, 1, 1, 1, 0, 1, 1, 1,
  3, 1, 27, 'A', '[!S]', 6, 'FR', 1, 1, 1, 1,
  1, 1, 1, 1, 0, 0, '0', '00000000000000000000000000000000000000000000000000', '',
  'DEMOFR01', 1, '931-121861', '2026-01-01', '2026-01-01', 'SYS', '2026-01-01');
INSERT INTO TipoDocumento (CodTipoDoc, DesTipoDoc, TipoDoc, DestTipoDoc, MovStockDoc, TipoMovDoc, TipoStockDoc, ActQuantDoc, ActValorDoc, ActExiDoc,
  TipoCCDoc, FazMovTesDoc, SAFTTipoDoc, SerieTipoDoc, DescEmiDoc, NDigNumDoc, ModEmiDoc, NViasTipoDoc, NLinhasTipoDoc, ActivoDoc, TodosUsamDoc,
  TodasEntUsamDoc, CtrNumeracaoDoc, CtrDataDoc, TpPvpTipoDoc, NumUltDoc, NumSeqProcDoc, IdTipoLinhaCC, Extra3Doc, OpcoesTipoDoc,
  ATSerieTipoDoc, StSerieTipoDoc, ChaveTipoDoc, DtSignTipoDoc, Registo, ControloUser, ControloData)
VALUES ('FT', 'Fatura', 0, 1, 1, 1, 0, 1, 1, 1,
  1, 0, 1, 'A', '[!S]', 6, 'FT', 1, 1, 1, 1,
  1, 1, 1, 1, 0, 0, '0', '00000000000000000000000000000000000000000000000000', '',
  'DEMOFT01', 1, '543-152349', '2026-01-01', '2026-01-01', 'SYS', '2026-01-01');
INSERT INTO TipoDocumento (CodTipoDoc, DesTipoDoc, TipoDoc, DestTipoDoc, MovStockDoc, TipoMovDoc, TipoStockDoc, ActQuantDoc, ActValorDoc, ActExiDoc,
  TipoCCDoc, FazMovTesDoc, SAFTTipoDoc, SerieTipoDoc, DescEmiDoc, NDigNumDoc, ModEmiDoc, NViasTipoDoc, NLinhasTipoDoc, ActivoDoc, TodosUsamDoc,
  TodasEntUsamDoc, CtrNumeracaoDoc, CtrDataDoc, TpPvpTipoDoc, NumUltDoc, NumSeqProcDoc, IdTipoLinhaCC, Extra3Doc, OpcoesTipoDoc,
  ATSerieTipoDoc, StSerieTipoDoc, ChaveTipoDoc, DtSignTipoDoc, Registo, ControloUser, ControloData)
VALUES ('NC', 'Nota de Crédito', 0, 1, 1, 0, 0, 1, 1, 1,
  2, 0, 4, 'A', '[!S]', 6, 'NC', 1, 1, 1, 1,
  1, 1, 1, 1, 0, 0, '0', '00000000000000000000000000000000000000000000000000', '',
  'DEMONC01', 1, '559-209981', '2026-01-01', '2026-01-01', 'SYS', '2026-01-01');
INSERT INTO TipoDocumento (CodTipoDoc, DesTipoDoc, TipoDoc, DestTipoDoc, MovStockDoc, TipoMovDoc, TipoStockDoc, ActQuantDoc, ActValorDoc, ActExiDoc,
  TipoCCDoc, FazMovTesDoc, SAFTTipoDoc, SerieTipoDoc, DescEmiDoc, NDigNumDoc, ModEmiDoc, NViasTipoDoc, NLinhasTipoDoc, ActivoDoc, TodosUsamDoc,
  TodasEntUsamDoc, CtrNumeracaoDoc, CtrDataDoc, TpPvpTipoDoc, NumUltDoc, NumSeqProcDoc, IdTipoLinhaCC, Extra3Doc, OpcoesTipoDoc,
  ATSerieTipoDoc, StSerieTipoDoc, ChaveTipoDoc, DtSignTipoDoc, Registo, ControloUser, ControloData)
VALUES ('CM', 'Consulta de Mesa', 0, 1, 0, 1, 0, 0, 0, 0,
  0, 0, 34, 'A', '[!S]', 6, 'CM', 1, 1, 1, 1,
  1, 1, 1, 1, 0, 0, '0', '00000000000000000000000000000000000000000000000000', '',
  'DEMOCM01', 1, '883-322289', '2026-01-01', '2026-01-01', 'SYS', '2026-01-01');
-- The customer documents are e-mailed to the customer: to his contact of kind 1 where he has
-- one, else to the address on his card (a type without a contact kind names no address).
UPDATE TipoDocumento SET IdTipoContacto = 1 WHERE CodTipoDoc IN ('FS', 'FR', 'FT', 'NC');
