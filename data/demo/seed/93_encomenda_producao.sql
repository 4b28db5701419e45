-- The customer order the production order OP0001 makes its table for: the bakery's order ENC
-- A/1 (its own type ENC, an internal document of the unspecified kind: not signed, no stock,
-- account or till movement, outside every sales listing) with the table on its line, and the
-- order's production process through the carpentry, which "Ajustar Encomendas" lists. OP0001
-- is the line's order, so once confirmed "Entradas em Produção" offers the customer order to
-- put into production and "Concluir a Produção" then lists it with its positions. The order
-- and its line take ids far past the company's own documents, which number from 1.
INSERT INTO TipoDocumento (CodTipoDoc, DesTipoDoc, TipoDoc, DestTipoDoc, MovStockDoc, TipoMovDoc, TipoStockDoc, ActQuantDoc, ActValorDoc, ActExiDoc,
  TipoCCDoc, FazMovTesDoc, SAFTTipoDoc, SerieTipoDoc, DescEmiDoc, NDigNumDoc, ModEmiDoc, NViasTipoDoc, NLinhasTipoDoc, ActivoDoc, TodosUsamDoc,
  TodasEntUsamDoc, CtrNumeracaoDoc, CtrDataDoc, TpPvpTipoDoc, NumUltDoc, NumSeqProcDoc, IdTipoLinhaCC, Extra3Doc, OpcoesTipoDoc, Registo, ControloUser, ControloData)
VALUES ('ENC', 'Encomenda de Cliente', 0, 1, 0, 1, 0, 0, 0, 0,
  0, 0, 18, 'A', '[!S]', 6, 'ENC', 1, 10, 1, 1,
  1, 1, 1, 1, 1, 0, '0', '00000000000000000000000000000000000000000000000000', '', '2026-01-01', 'SYS', '2026-01-01');
INSERT INTO Modelos (CodModelo, DesModelo, TipoModelo, MInfModelo, MTopModelo, MEsqModelo, MDirModelo, ImpressoraModelo, ConfModelo, Registo, ControloUser, ControloData)
SELECT 'ENC', 'Encomenda de cliente A4', TipoModelo, MInfModelo, MTopModelo, MEsqModelo, MDirModelo, ImpressoraModelo, ConfModelo, Registo, ControloUser, ControloData
  FROM Modelos WHERE CodModelo = 'FT';
INSERT INTO Documento (IdDocumento, IdTipoDoc, IdEntidade, TipoDestDocumento, NumDocumento, TxtNumDocumento, DataEmiDocumento, DataCarga, NomeCliente,
  NContribuinteCliente, IdVendedor, Iva1, IncIva1, ValIva1, TotIli, TotIva, TotDoc, Facturado)
SELECT 90001, T.IdTipoDoc, C.IdEntidade, 1, 1, 'ENC A/1', '2026-01-02', '2026-01-30', C.NomeEntidade, C.NCTREntidade, 0, 23, 180, 41.40, 180, 41.40, 221.40, 0
  FROM TipoDocumento AS T, Cliente AS C WHERE T.CodTipoDoc = 'ENC' AND C.CodEntidade = 'C1';
INSERT INTO LinhaDocumento (IdLinhaDoc, IdDocumento, NumLinhaDoc, IdProduto, RefProduto, DesProduto, QuantLinhaDoc, PvpLinhaDoc, IliquidoLinhaDoc, LiquidoLinhaDoc, IvaLinhaDoc,
  TotIvaLinhaDoc, IdArmazemLinhaDoc, ObsLinhaDoc)
SELECT 90001, D.IdDocumento, 1, P.IdProduto, P.RefProduto, P.DescProduto, 1, 180, 180, 180, 23, 41.40, A.IdArmazem, 'Mesa de pinho'
  FROM Documento AS D, Produto AS P, Armazem AS A WHERE D.TxtNumDocumento = 'ENC A/1' AND P.RefProduto = 'MES001' AND A.CodArmazem = 'A1';
UPDATE OrdemProducao SET TipoDestOrdem = 2, IdEntidade = (SELECT IdDocumento FROM Documento WHERE TxtNumDocumento = 'ENC A/1'),
  IdLinhaDoc = (SELECT L.IdLinhaDoc FROM LinhaDocumento AS L INNER JOIN Documento AS D ON L.IdDocumento = D.IdDocumento WHERE D.TxtNumDocumento = 'ENC A/1')
 WHERE CodOrdem = 'OP0001';
INSERT INTO ProdProcesso (IdTipoDoc, NumDocumento, ObsProcesso, NotasProcesso, TipoProcesso, EstadoProcesso, SituacaoProcesso, IdDeptOrigem, IdDeptDestino,
  DtFimProcesso, Registo, ControloUser, ControloData)
SELECT D.IdTipoDoc, D.NumDocumento, '', '', 0, 0, 0, G.IdDept, G.IdDept, '2026-01-30', '2026-01-02', 'SYS', '2026-01-02'
  FROM Documento AS D, ProdDept AS G WHERE D.TxtNumDocumento = 'ENC A/1' AND G.DescDept = 'Carpintaria';
INSERT INTO ProdProcessoLOG (IdProcesso, TipoProcesso, EstadoProcesso, IdDeptDestino, ObsProcesso, DtEntrega, DtConcluir, ControloHora, Registo, ControloUser, ControloData)
SELECT P.IdProcesso, 0, 0, P.IdDeptDestino, '', '2026-01-30', '2026-01-30', '09:00', '2026-01-02', 'SYS', '2026-01-02' FROM ProdProcesso AS P;
