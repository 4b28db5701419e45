-- Production: the four production document types, two departments, and a pine table made in
-- two phases (the top is cut from boards, then varnished and assembled) under order OP0001.
INSERT INTO ConfigParam (FieldCFG, ValueCFG, RegistoCFG, UserCFG) VALUES ('PR_S_QT', 'PSQ', '2026-01-01', 'ADMIN');
INSERT INTO ConfigParam (FieldCFG, ValueCFG, RegistoCFG, UserCFG) VALUES ('PR_E_QT', 'PEQ', '2026-01-01', 'ADMIN');
INSERT INTO ConfigParam (FieldCFG, ValueCFG, RegistoCFG, UserCFG) VALUES ('PR_S_VAL', 'PSV', '2026-01-01', 'ADMIN');
INSERT INTO ConfigParam (FieldCFG, ValueCFG, RegistoCFG, UserCFG) VALUES ('PR_E_VAL', 'PEV', '2026-01-01', 'ADMIN');
INSERT INTO TipoDocumento (CodTipoDoc, DesTipoDoc, TipoDoc, DestTipoDoc, MovStockDoc, TipoMovDoc, TipoStockDoc, ActQuantDoc, ActValorDoc, ActExiDoc,
  SAFTTipoDoc, SerieTipoDoc, NDigNumDoc, ActivoDoc, TodosUsamDoc, TodasEntUsamDoc, TpPvpTipoDoc, NumUltDoc, IdTipoLinhaCC, Registo, ControloUser, ControloData)
VALUES ('PSQ', 'Consumo para produção', 0, 4, 1, 1, 0, 1, 0, 0, 23, 'PSQ', 6, 1, 1, 1, 6, 0, '0', '2026-01-01', 'SYS', '2026-01-01');
INSERT INTO TipoDocumento (CodTipoDoc, DesTipoDoc, TipoDoc, DestTipoDoc, MovStockDoc, TipoMovDoc, TipoStockDoc, ActQuantDoc, ActValorDoc, ActExiDoc,
  SAFTTipoDoc, SerieTipoDoc, NDigNumDoc, ActivoDoc, TodosUsamDoc, TodasEntUsamDoc, TpPvpTipoDoc, NumUltDoc, IdTipoLinhaCC, Registo, ControloUser, ControloData)
VALUES ('PEQ', 'Entrada da produção', 0, 4, 1, 0, 0, 1, 0, 0, 23, 'PEQ', 6, 1, 1, 1, 6, 0, '0', '2026-01-01', 'SYS', '2026-01-01');
INSERT INTO TipoDocumento (CodTipoDoc, DesTipoDoc, TipoDoc, DestTipoDoc, MovStockDoc, TipoMovDoc, TipoStockDoc, ActQuantDoc, ActValorDoc, ActExiDoc,
  SAFTTipoDoc, SerieTipoDoc, NDigNumDoc, ActivoDoc, TodosUsamDoc, TodasEntUsamDoc, TpPvpTipoDoc, NumUltDoc, IdTipoLinhaCC, Registo, ControloUser, ControloData)
VALUES ('PSV', 'Valorização de consumos', 0, 4, 1, 1, 0, 0, 1, 0, 23, 'PSV', 6, 1, 1, 1, 6, 0, '0', '2026-01-01', 'SYS', '2026-01-01');
INSERT INTO TipoDocumento (CodTipoDoc, DesTipoDoc, TipoDoc, DestTipoDoc, MovStockDoc, TipoMovDoc, TipoStockDoc, ActQuantDoc, ActValorDoc, ActExiDoc,
  SAFTTipoDoc, SerieTipoDoc, NDigNumDoc, ActivoDoc, TodosUsamDoc, TodasEntUsamDoc, TpPvpTipoDoc, NumUltDoc, IdTipoLinhaCC, Registo, ControloUser, ControloData)
VALUES ('PEV', 'Valorização da produção', 0, 4, 1, 0, 0, 0, 1, 0, 23, 'PEV', 6, 1, 1, 1, 6, 0, '0', '2026-01-01', 'SYS', '2026-01-01');
INSERT INTO ProdDept (DescDept, TipoDept, Registo, ControloUser, ControloData) VALUES ('Carpintaria', 1, '2026-01-01', 'SYS', '2026-01-01');
INSERT INTO ProdDept (DescDept, TipoDept, Registo, ControloUser, ControloData) VALUES ('Acabamentos', 9, '2026-01-01', 'SYS', '2026-01-01');
INSERT INTO Produto (RefProduto, DescProduto, CodBarraProduto, IdFamilia, TIVAProduto, PvpProduto, UnidProduto, ActivoProduto, ControlaStock, StockNegativo, PUCProduto, PMCProduto, QtStockProduto, Registo, ControloUser, ControloData)
VALUES ('TAB001', 'Tábua de pinho 2m', '', 0, 23, 0, 'UN', 1, 1, 0, 6.50, 6.50, 40, '2026-01-01', 'SYS', '2026-01-01');
INSERT INTO Produto (RefProduto, DescProduto, CodBarraProduto, IdFamilia, TIVAProduto, PvpProduto, UnidProduto, ActivoProduto, ControlaStock, StockNegativo, PUCProduto, PMCProduto, QtStockProduto, Registo, ControloUser, ControloData)
VALUES ('VER001', 'Verniz incolor 1L', '', 0, 23, 0, 'UN', 1, 1, 0, 9.00, 9.00, 12, '2026-01-01', 'SYS', '2026-01-01');
INSERT INTO Produto (RefProduto, DescProduto, CodBarraProduto, IdFamilia, TIVAProduto, PvpProduto, UnidProduto, ActivoProduto, ControlaStock, StockNegativo, PUCProduto, PMCProduto, QtStockProduto, Registo, ControloUser, ControloData)
VALUES ('TAM001', 'Tampo de pinho', '', 0, 23, 0, 'UN', 1, 1, 0, 0, 0, 0, '2026-01-01', 'SYS', '2026-01-01');
INSERT INTO Produto (RefProduto, DescProduto, CodBarraProduto, IdFamilia, TIVAProduto, PvpProduto, UnidProduto, ActivoProduto, ControlaStock, StockNegativo, PUCProduto, PMCProduto, QtStockProduto, Registo, ControloUser, ControloData)
VALUES ('MES001', 'Mesa de pinho', '', 0, 23, 180.00, 'UN', 1, 1, 0, 0, 0, 0, '2026-01-01', 'SYS', '2026-01-01');
INSERT INTO ArmProd (Idproduto, IdArmazem, QtStockProduto, Registo, ControloUser, ControloData) SELECT P.IdProduto, A.IdArmazem, P.QtStockProduto, '2026-01-01', 'SYS', '2026-01-01' FROM Produto AS P, Armazem AS A WHERE P.RefProduto IN ('TAB001', 'VER001', 'TAM001', 'MES001') AND A.CodArmazem = 'A1';
INSERT INTO OrdemProducao (CodOrdem, DescOrdem, EstadoOrdem, TipoDestOrdem, FactorOrdem, Registo, ControloUser, ControloData) VALUES ('OP0001', 'Mesa de pinho', 0, 0, 1, '2026-01-01', 'SYS', '2026-01-01');
INSERT INTO OrdemFase (IdOrdem, NumFase, DescFase, SituacaoFase, ObsFase, Registo, ControloUser, ControloData) SELECT IdOrdem, 1, 'Corte do tampo', 0, '', '2026-01-01', 'SYS', '2026-01-01' FROM OrdemProducao WHERE CodOrdem = 'OP0001';
INSERT INTO OrdemFase (IdOrdem, NumFase, DescFase, SituacaoFase, ObsFase, Registo, ControloUser, ControloData) SELECT IdOrdem, 2, 'Acabamento e montagem', 0, '', '2026-01-01', 'SYS', '2026-01-01' FROM OrdemProducao WHERE CodOrdem = 'OP0001';
INSERT INTO OrdemFase_In (IdFase, NumFase, NumLinha, IdProduto, IdArmazem, Qt, Origem, Registo, ControloUser, ControloData) SELECT F.IdFase, 1, 1, P.IdProduto, A.IdArmazem, 3, 0, '2026-01-01', 'SYS', '2026-01-01' FROM OrdemFase AS F, Produto AS P, Armazem AS A WHERE F.NumFase = 1 AND F.IdOrdem = (SELECT IdOrdem FROM OrdemProducao WHERE CodOrdem = 'OP0001') AND P.RefProduto = 'TAB001' AND A.CodArmazem = 'A1';
INSERT INTO OrdemFase_Out (IdFase, NumFase, NumLinha, IdProduto, IdArmazem, Qt, Registo, ControloUser, ControloData) SELECT F.IdFase, 1, 1, P.IdProduto, A.IdArmazem, 1, '2026-01-01', 'SYS', '2026-01-01' FROM OrdemFase AS F, Produto AS P, Armazem AS A WHERE F.NumFase = 1 AND F.IdOrdem = (SELECT IdOrdem FROM OrdemProducao WHERE CodOrdem = 'OP0001') AND P.RefProduto = 'TAM001' AND A.CodArmazem = 'A1';
INSERT INTO OrdemFase_In (IdFase, NumFase, NumLinha, IdProduto, IdArmazem, Qt, Origem, Registo, ControloUser, ControloData) SELECT F.IdFase, 2, 1, P.IdProduto, A.IdArmazem, 1, 1, '2026-01-01', 'SYS', '2026-01-01' FROM OrdemFase AS F, Produto AS P, Armazem AS A WHERE F.NumFase = 2 AND F.IdOrdem = (SELECT IdOrdem FROM OrdemProducao WHERE CodOrdem = 'OP0001') AND P.RefProduto = 'TAM001' AND A.CodArmazem = 'A1';
INSERT INTO OrdemFase_In (IdFase, NumFase, NumLinha, IdProduto, IdArmazem, Qt, Origem, Registo, ControloUser, ControloData) SELECT F.IdFase, 2, 2, P.IdProduto, A.IdArmazem, 0.5, 0, '2026-01-01', 'SYS', '2026-01-01' FROM OrdemFase AS F, Produto AS P, Armazem AS A WHERE F.NumFase = 2 AND F.IdOrdem = (SELECT IdOrdem FROM OrdemProducao WHERE CodOrdem = 'OP0001') AND P.RefProduto = 'VER001' AND A.CodArmazem = 'A1';
INSERT INTO OrdemFase_Out (IdFase, NumFase, NumLinha, IdProduto, IdArmazem, Qt, Registo, ControloUser, ControloData) SELECT F.IdFase, 2, 1, P.IdProduto, A.IdArmazem, 1, '2026-01-01', 'SYS', '2026-01-01' FROM OrdemFase AS F, Produto AS P, Armazem AS A WHERE F.NumFase = 2 AND F.IdOrdem = (SELECT IdOrdem FROM OrdemProducao WHERE CodOrdem = 'OP0001') AND P.RefProduto = 'MES001' AND A.CodArmazem = 'A1';
-- Boards go by linear units: a line of them takes a number of boards times the part of a board each uses.
UPDATE Produto SET UnidLinProduto = 1, DescUniLinProduto = 'Tábuas', DimXProduto = 1 WHERE RefProduto = 'TAB001';
-- The production documents print on the A4 page printer with the invoice's layout, the order
-- named where the invoice names its customer and the document's name under the company's
-- lines, as the top right corner carries the internal-use notice of these documents.
INSERT INTO Modelos (CodModelo, DesModelo, TipoModelo, MInfModelo, MTopModelo, MEsqModelo, MDirModelo, ImpressoraModelo, ConfModelo, Registo, ControloUser, ControloData)
SELECT 'DP', 'Documento de produção A4', TipoModelo, MInfModelo, MTopModelo, MEsqModelo, MDirModelo, 'A4',
  REPLACE(REPLACE(ConfModelo, 'texto=Cliente:', 'texto=Ordem:'),
          'nome=txtTipo	CampoNome=DesTipoDoc	Esquerda=5600	Topo=0	Largura=4600	Altura=380	AlignHorizontal=1	',
          'nome=txtTipo	CampoNome=DesTipoDoc	Esquerda=0	Topo=1300	Largura=6000	Altura=380	'),
  Registo, ControloUser, ControloData FROM Modelos WHERE CodModelo = 'FT';
UPDATE TipoDocumento SET ModEmiDoc = 'DP', NLinhasTipoDoc = 25 WHERE CodTipoDoc IN ('PSQ', 'PEQ', 'PSV', 'PEV');
