-- Receipts of the demo company: a supervisor issues one from the document list for a
-- customer's invoice still owed (the FT posts to the current account unpaid). The receipt type
-- RE (current-account kind, customers, SAF-T receipt) credits the account and puts the payment
-- in the till; its ticket is the station's receipt template (DOSCCREC), its page layout the
-- map REC below. Its id is fixed: the seal of its series is made with it, and the station's
-- settings name it.
INSERT INTO TipoDocumento (IdTipoDoc, CodTipoDoc, DesTipoDoc, TipoDoc, DestTipoDoc, MovStockDoc, TipoMovDoc, TipoStockDoc, ActQuantDoc, ActValorDoc, ActExiDoc,
  TipoCCDoc, FazMovTesDoc, SAFTTipoDoc, SerieTipoDoc, DescEmiDoc, NDigNumDoc, ModEmiDoc, ModEmiCCDoc, NViasTipoDoc, NViasCCDoc, NLinhasTipoDoc,
  NLinhasCCDoc, ActivoDoc, TodosUsamDoc, TodasEntUsamDoc, CtrNumeracaoDoc, CtrDataDoc, TpPvpTipoDoc, NumUltDoc, NumSeqProcDoc, IdTipoLinhaCC,
  Extra3Doc, OpcoesTipoDoc, ATSerieTipoDoc, StSerieTipoDoc, ChaveTipoDoc, DtSignTipoDoc, Registo, ControloUser, ControloData)
VALUES (91, 'RE', 'Recibo de Cliente', 1, 1, 0, 0, 0, 0, 0, 0,
  2, 1, 9, 'A', '[!S]', 6, 'REC', 'REC', 1, 1, 10,
  10, 1, 1, 1, 1, 1, 1, 0, 0, '0',
  '00000000000000000000000000000000000000000000000000', '', 'DEMORE01', 1, '588-315744', '2026-01-01', '2026-01-01', 'SYS', '2026-01-01');
-- The receipt on an A4 page (map type 2: one detail row for each document it settles); below
-- its total, the value it settled before the credit notes it offset, those notes with and
-- without their discounts (none printed when it offset none) and its discount, when it gave one.
INSERT INTO Modelos (CodModelo, DesModelo, TipoModelo, MInfModelo, MTopModelo, MEsqModelo, MDirModelo, ImpressoraModelo, ConfModelo, Registo, ControloUser, ControloData) VALUES ('REC', 'Recibo A4', 2, '800', '800', '850', '850', '', 'E1	Altura=3500
E2	Altura=260
E3	Altura=2900
E4	Seccao=0	nome=lblEmpresa	texto=$E	Esquerda=0	Topo=0	Largura=6000	Altura=380	LetraName=DejaVu Sans	LetraSize=14	LetraBold=1
E5	Seccao=0	nome=lblMorada	texto=$M	Esquerda=0	Topo=420	Largura=6000	Altura=260	LetraName=DejaVu Sans	LetraSize=9
E6	Seccao=0	nome=lblLocal	texto=$C $L	Esquerda=0	Topo=680	Largura=6000	Altura=260	LetraName=DejaVu Sans	LetraSize=9
E7	Seccao=0	nome=lblNif	texto=Contribuinte: $NC	Esquerda=0	Topo=940	Largura=6000	Altura=260	LetraName=DejaVu Sans	LetraSize=9
E8	Seccao=0	nome=txtTipo	CampoNome=DescDocCC	Esquerda=5600	Topo=0	Largura=4600	Altura=380	AlignHorizontal=1	LetraName=DejaVu Sans	LetraSize=14	LetraBold=1
E9	Seccao=0	nome=txtNumero	CampoNome=TxtNumDocumento	Esquerda=5600	Topo=420	Largura=4600	Altura=260	AlignHorizontal=1	LetraBold=1	LetraName=DejaVu Sans	LetraSize=9
E10	Seccao=0	nome=txtData	CampoNome=DataEmissao	texto=Data:	Esquerda=5600	Topo=680	Largura=4600	Altura=260	AlignHorizontal=1	LetraName=DejaVu Sans	LetraSize=9
E11	Seccao=0	nome=txtVia	CampoNome=DescViaDoc	Esquerda=5600	Topo=940	Largura=4600	Altura=260	AlignHorizontal=1	LetraName=DejaVu Sans	LetraSize=9
E12	Seccao=0	nome=txtCliente	CampoNome=NomeEntidade	texto=Cliente:	Esquerda=0	Topo=1700	Largura=6000	Altura=260	LetraName=DejaVu Sans	LetraSize=9
E13	Seccao=0	nome=txtCodCliente	CampoNome=CodEntidade	texto=Código:	Esquerda=0	Topo=1960	Largura=6000	Altura=260	LetraName=DejaVu Sans	LetraSize=9
E14	Seccao=0	texto=Documento	Esquerda=0	Largura=3000	Topo=3000	Altura=260	LetraName=DejaVu Sans	LetraSize=9	LetraBold=1
E15	Seccao=0	texto=Data	Esquerda=3100	Largura=1800	Topo=3000	Altura=260	LetraName=DejaVu Sans	LetraSize=9	LetraBold=1
E16	Seccao=0	texto=Valor	Esquerda=5000	Largura=2000	AlignHorizontal=1	Topo=3000	Altura=260	LetraName=DejaVu Sans	LetraSize=9	LetraBold=1
E17	Seccao=0	texto=Pago	Esquerda=8200	Largura=2000	AlignHorizontal=1	Topo=3000	Altura=260	LetraName=DejaVu Sans	LetraSize=9	LetraBold=1
E18	Seccao=0	Linha=1	Esquerda=0	Topo=3300	Largura=10200	Altura=0
E19	CampoNome=DocumentoNaLinha	Esquerda=0	Largura=3000	Seccao=1	Topo=0	Altura=260	LetraName=DejaVu Sans	LetraSize=9
E20	CampoNome=DataEmiDocumentoLinha	Esquerda=3100	Largura=1800	Seccao=1	Topo=0	Altura=260	LetraName=DejaVu Sans	LetraSize=9
E21	CampoNome=ValorDocumentoLinha	Formato=0.00	Esquerda=5000	Largura=2000	AlignHorizontal=1	Seccao=1	Topo=0	Altura=260	LetraName=DejaVu Sans	LetraSize=9
E22	CampoNome=ValorPagamentoLinha	Formato=0.00	Esquerda=8200	Largura=2000	AlignHorizontal=1	Seccao=1	Topo=0	Altura=260	LetraName=DejaVu Sans	LetraSize=9
E23	Seccao=2	Linha=1	Esquerda=0	Topo=60	Largura=10200	Altura=0
E24	Seccao=2	nome=QR	QrCode=1	ErrorCorrectionLevel=1	Esquerda=0	Topo=160	Largura=1800	Altura=1800
E25	Seccao=2	texto=Total recebido	Esquerda=5600	Topo=200	Largura=2800	Altura=300	LetraName=DejaVu Sans	LetraSize=11	LetraBold=1
E26	Seccao=2	CampoNome=ValorTotalDocumento	Formato=0.00	Esquerda=8400	Topo=200	Largura=1800	Altura=300	AlignHorizontal=1	LetraName=DejaVu Sans	LetraSize=11	LetraBold=1
E27	Seccao=2	texto=Processado por computador	Esquerda=2200	Topo=2300	Largura=8000	Altura=260	LetraName=DejaVu Sans	LetraSize=7
E28	Seccao=0	nome=txtNifCliente	CampoNome=NCtrEntidade	texto=NIF:	Esquerda=0	Topo=2220	Largura=6000	Altura=260	LetraName=DejaVu Sans	LetraSize=9
E29	Seccao=2	CampoNome=ValorParaRegularizar	texto=Valor a regularizar:	Formato=0.00	Esquerda=5600	Topo=560	Largura=4600	Altura=260	AlignHorizontal=1	LetraName=DejaVu Sans	LetraSize=9
E30	Seccao=2	CampoNome=ILIQUIDONC	texto=Notas de crédito (ilíquido):	Formato=0.00	Esquerda=5600	Topo=820	Largura=4600	Altura=260	AlignHorizontal=1	LetraName=DejaVu Sans	LetraSize=9
E31	Seccao=2	CampoNome=VALORNOTASCREDITO	texto=Notas de crédito:	Formato=0.00	Esquerda=5600	Topo=1080	Largura=4600	Altura=260	AlignHorizontal=1	LetraName=DejaVu Sans	LetraSize=9
E32	Seccao=2	CampoNome=TotalDescontosEfectuados	texto=Descontos:	Formato=0.00	Visivel=5	Esquerda=5600	Topo=1340	Largura=4600	Altura=260	AlignHorizontal=1	LetraName=DejaVu Sans	LetraSize=9', '2026-01-01', 'SYS', '2026-01-01');
