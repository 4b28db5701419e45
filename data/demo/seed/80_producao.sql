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
-- The production documents print on the A4 page printer with the order as their entity.
INSERT INTO Modelos (CodModelo, DesModelo, TipoModelo, MInfModelo, MTopModelo, MEsqModelo, MDirModelo, ImpressoraModelo, ConfModelo, Registo, ControloUser, ControloData) VALUES ('DP', 'Documento de produção A4', 1, '800', '800', '850', '850', 'A4', 'E1	Altura=3500
E2	Altura=260
E3	Altura=2900
E4	Seccao=0	nome=lblEmpresa	texto=$E	Esquerda=0	Topo=0	Largura=6000	Altura=380	LetraName=DejaVu Sans	LetraSize=14	LetraBold=1
E5	Seccao=0	nome=lblMorada	texto=$M	Esquerda=0	Topo=420	Largura=6000	Altura=260	LetraName=DejaVu Sans	LetraSize=9
E6	Seccao=0	nome=lblLocal	texto=$C $L	Esquerda=0	Topo=680	Largura=6000	Altura=260	LetraName=DejaVu Sans	LetraSize=9
E7	Seccao=0	nome=lblNif	texto=Contribuinte: $NC	Esquerda=0	Topo=940	Largura=6000	Altura=260	LetraName=DejaVu Sans	LetraSize=9
E8	Seccao=0	nome=txtTipo	CampoNome=DesTipoDoc	Esquerda=5600	Topo=0	Largura=4600	Altura=380	AlignHorizontal=1	LetraName=DejaVu Sans	LetraSize=14	LetraBold=1
E9	Seccao=0	nome=txtNumero	CampoNome=TxtNumDocumento	Esquerda=5600	Topo=420	Largura=4600	Altura=260	AlignHorizontal=1	LetraBold=1	LetraName=DejaVu Sans	LetraSize=9
E10	Seccao=0	nome=txtData	CampoNome=DataEmiDocumento	texto=Data:	Esquerda=5600	Topo=680	Largura=4600	Altura=260	AlignHorizontal=1	LetraName=DejaVu Sans	LetraSize=9
E11	Seccao=0	nome=lblOriginal	texto=Original	ViasVer=1	Esquerda=5600	Topo=940	Largura=4600	Altura=260	AlignHorizontal=1	LetraName=DejaVu Sans	LetraSize=9
E12	Seccao=0	nome=lblCopia	texto=Duplicado	ViasVer=2	Esquerda=5600	Topo=940	Largura=4600	Altura=260	AlignHorizontal=1	LetraName=DejaVu Sans	LetraSize=9
E13	Seccao=0	nome=txtPagina	CampoNome=NumPagDoc	texto=Página	Esquerda=5600	Topo=1200	Largura=3700	Altura=260	AlignHorizontal=1	LetraName=DejaVu Sans	LetraSize=9
E14	Seccao=0	nome=txtPaginas	CampoNome=NumTotPag	texto=de	Esquerda=9300	Topo=1200	Largura=900	Altura=260	AlignHorizontal=1	LetraName=DejaVu Sans	LetraSize=9
E15	Seccao=0	nome=txtCliente	CampoNome=NomeCliente	texto=Ordem:	Esquerda=0	Topo=1700	Largura=6000	Altura=260	LetraName=DejaVu Sans	LetraSize=9
E16	Seccao=0	texto=Artigo	Esquerda=0	Largura=1400	Topo=3000	Altura=260	LetraName=DejaVu Sans	LetraSize=9	LetraBold=1
E17	Seccao=0	texto=Descrição	Esquerda=1500	Largura=4500	Topo=3000	Altura=260	LetraName=DejaVu Sans	LetraSize=9	LetraBold=1
E18	Seccao=0	texto=Qtd.	Esquerda=6100	Largura=1200	AlignHorizontal=1	Topo=3000	Altura=260	LetraName=DejaVu Sans	LetraSize=9	LetraBold=1
E19	Seccao=0	texto=Preço	Esquerda=7400	Largura=1300	AlignHorizontal=1	Topo=3000	Altura=260	LetraName=DejaVu Sans	LetraSize=9	LetraBold=1
E20	Seccao=0	texto=Total	Esquerda=8800	Largura=1400	AlignHorizontal=1	Topo=3000	Altura=260	LetraName=DejaVu Sans	LetraSize=9	LetraBold=1
E21	Seccao=0	Linha=1	Esquerda=0	Topo=3300	Largura=10200	Altura=0
E22	CampoNome=RefProduto	Esquerda=0	Largura=1400	Seccao=1	Topo=0	Altura=260	LetraName=DejaVu Sans	LetraSize=9
E23	CampoNome=DesProduto	Esquerda=1500	Largura=4500	Seccao=1	Topo=0	Altura=260	LetraName=DejaVu Sans	LetraSize=9
E24	CampoNome=QuantLinhaDoc	Formato=0.00	Esquerda=6100	Largura=1200	AlignHorizontal=1	Seccao=1	Topo=0	Altura=260	LetraName=DejaVu Sans	LetraSize=9
E25	CampoNome=PvpLinhaDoc	Formato=0.00	Esquerda=7400	Largura=1300	AlignHorizontal=1	Seccao=1	Topo=0	Altura=260	LetraName=DejaVu Sans	LetraSize=9
E26	CampoNome=LiquidoLinhaDoc	Formato=0.00	Esquerda=8800	Largura=1400	AlignHorizontal=1	Seccao=1	Topo=0	Altura=260	LetraName=DejaVu Sans	LetraSize=9
E27	Seccao=2	Linha=1	Esquerda=0	Topo=60	Largura=10200	Altura=0
E28	Seccao=2	texto=Total s/ IVA	Esquerda=5600	Topo=200	Largura=2800	Altura=260	LetraName=DejaVu Sans	LetraSize=9
E29	Seccao=2	CampoNome=TotIli	Formato=0.00	Esquerda=8400	Topo=200	Largura=1800	Altura=260	AlignHorizontal=1	LetraName=DejaVu Sans	LetraSize=9
E30	Seccao=2	texto=Total IVA	Esquerda=5600	Topo=480	Largura=2800	Altura=260	LetraName=DejaVu Sans	LetraSize=9
E31	Seccao=2	CampoNome=TotIva	Formato=0.00	Esquerda=8400	Topo=480	Largura=1800	Altura=260	AlignHorizontal=1	LetraName=DejaVu Sans	LetraSize=9
E32	Seccao=2	texto=Total	Esquerda=5600	Topo=780	Largura=2800	Altura=300	LetraName=DejaVu Sans	LetraSize=11	LetraBold=1
E33	Seccao=2	CampoNome=TotDoc	Formato=0.00	Esquerda=8400	Topo=780	Largura=1800	Altura=300	AlignHorizontal=1	LetraName=DejaVu Sans	LetraSize=11	LetraBold=1
E34	Seccao=2	texto=Processado por computador	Esquerda=2200	Topo=2300	Largura=8000	Altura=260	LetraName=DejaVu Sans	LetraSize=7', '2026-01-01', 'SYS', '2026-01-01');
UPDATE TipoDocumento SET ModEmiDoc = 'DP', NLinhasTipoDoc = 25 WHERE CodTipoDoc IN ('PSQ', 'PEQ', 'PSV', 'PEV');
