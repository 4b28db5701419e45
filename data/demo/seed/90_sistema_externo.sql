-- The outside order and stock system's side of the demo: the delivery notes (GR) it issues to
-- the bakery the café supplies become this program's delivery notes, archived with their PDF
-- under shortcut 1, through its operation "GR". The delivery note moves no stock here (the
-- outside system keeps it) and the document list shows it. Its number is fixed: the seal of
-- its series is made with it.
INSERT INTO Cliente (CodEntidade, NomeEntidade, NCTREntidade, IvaIsentoEntidade, OffEntidade, ActivaEntidade, ParticularEntidade)
VALUES ('C1', 'Padaria Central, Lda', '500000000', 0, 0, 1, 0);
INSERT INTO TipoDocumento (IdTipoDoc, CodTipoDoc, DesTipoDoc, TipoDoc, DestTipoDoc, MovStockDoc, TipoMovDoc, TipoStockDoc, ActQuantDoc, ActValorDoc, ActExiDoc,
  TipoCCDoc, FazMovTesDoc, SAFTTipoDoc, SerieTipoDoc, DescEmiDoc, NDigNumDoc, ModEmiDoc, NViasTipoDoc, NLinhasTipoDoc, ActivoDoc, TodosUsamDoc,
  TodasEntUsamDoc, CtrNumeracaoDoc, CtrDataDoc, TpPvpTipoDoc, NumUltDoc, NumSeqProcDoc, IdTipoLinhaCC, Extra3Doc, OpcoesTipoDoc,
  ATSerieTipoDoc, StSerieTipoDoc, ChaveTipoDoc, DtSignTipoDoc, IdAtalho1, Registo, ControloUser, ControloData)
VALUES (90, 'GR', 'Guia de Remessa', 0, 1, 0, 0, 0, 0, 0, 0,
  0, 0, 12, 'A', '[!S]', 6, 'GR', 1, 1, 1, 1,
  1, 1, 1, 1, 0, 0, '0', '00000000000000000000000000000000000000000000000000', '',
  'DEMOGR01', 1, '924-094176', '2026-01-01', 1, '2026-01-01', 'SYS', '2026-01-01');
INSERT INTO U_KOLTMOV (Codigo, Entidade, CodEntidade, DocDV) VALUES ('GR', 1, 'C1', 'GR');
