-- Print maps of the demo company: page layouts (map type 1) for the invoice, invoice-receipt,
-- simplified invoice and credit note, each with its QR code and the ATCUD above it. The
-- layout text holds one row a line: its key, then tab-separated name=value pairs.
-- Each line prints its quantity, its price and its discount before its net, the footer the
-- gross, the discounts and the net before the VAT: what is printed adds up to what is stored.
-- The types print 25 line slots a page. The invoice-receipt and the simplified invoice, paid at
-- once, list each payment in the footer as it was made (kind and amount handed over), then the
-- change: the document's treasury movements, or the copy an annulment kept of them, the amounts
-- spelt from whole cents, which both engines reckon alike.
INSERT INTO Modelos (CodModelo, DesModelo, TipoModelo, MInfModelo, MTopModelo, MEsqModelo, MDirModelo, ImpressoraModelo, ConfModelo, Registo, ControloUser, ControloData) VALUES ('FT', 'Fatura A4', 1, '800', '800', '850', '850', '', 'E1	Altura=3500
E2	Altura=260
E3	Altura=3000
E4	Seccao=0	nome=lblEmpresa	texto=$E	Esquerda=0	Topo=0	Largura=6000	Altura=380	LetraName=DejaVu Sans	LetraSize=14	LetraBold=1
E5	Seccao=0	nome=lblMorada	texto=$M	Esquerda=0	Topo=420	Largura=6000	Altura=260	LetraName=DejaVu Sans	LetraSize=9
E6	Seccao=0	nome=lblLocal	texto=$C $L	Esquerda=0	Topo=680	Largura=6000	Altura=260	LetraName=DejaVu Sans	LetraSize=9
E7	Seccao=0	nome=lblNif	texto=Contribuinte: $NC	Esquerda=0	Topo=940	Largura=6000	Altura=260	LetraName=DejaVu Sans	LetraSize=9
E8	Seccao=0	nome=txtTipo	CampoNome=DesTipoDoc	Esquerda=5600	Topo=0	Largura=4600	Altura=380	AlignHorizontal=1	LetraName=DejaVu Sans	LetraSize=14	LetraBold=1
E9	Seccao=0	nome=txtNumero	CampoNome=TxtNumDocumento	Esquerda=5600	Topo=420	Largura=4600	Altura=260	AlignHorizontal=1	LetraBold=1	LetraName=DejaVu Sans	LetraSize=9
E10	Seccao=0	nome=txtData	CampoNome=DataEmiDocumento	Formato=dd-mm-yyyy	texto=Data:	Esquerda=5600	Topo=680	Largura=4600	Altura=260	AlignHorizontal=1	LetraName=DejaVu Sans	LetraSize=9
E11	Seccao=0	nome=txtVia	CampoNome=DescViaDoc	Esquerda=5600	Topo=940	Largura=4600	Altura=260	AlignHorizontal=1	LetraName=DejaVu Sans	LetraSize=9
E12	Seccao=0	nome=lblBase	texto=Preços e totais das linhas sem IVA, em euros	Esquerda=0	Topo=2700	Largura=10200	Altura=260	LetraName=DejaVu Sans	LetraSize=8
E13	Seccao=0	nome=txtPagina	CampoNome=NumPagDoc	texto=Página	Esquerda=5600	Topo=1200	Largura=3700	Altura=260	AlignHorizontal=1	LetraName=DejaVu Sans	LetraSize=9
E14	Seccao=0	nome=txtPaginas	CampoNome=NumTotPag	texto=de	Esquerda=9300	Topo=1200	Largura=900	Altura=260	AlignHorizontal=1	LetraName=DejaVu Sans	LetraSize=9
E15	Seccao=0	nome=txtCliente	CampoNome=NomeCliente	texto=Cliente:	Esquerda=0	Topo=1700	Largura=6000	Altura=260	LetraName=DejaVu Sans	LetraSize=9
E16	Seccao=0	nome=txtMorada	CampoNome=MoradaCliente	Esquerda=0	Topo=1960	Largura=6000	Altura=260	LetraName=DejaVu Sans	LetraSize=9
E17	Seccao=0	nome=txtNifCliente	CampoNome=NContribuinteCliente	texto=NIF:	Esquerda=0	Topo=2220	Largura=6000	Altura=260	LetraName=DejaVu Sans	LetraSize=9
E18	Seccao=0	texto=Artigo	Esquerda=0	Largura=1400	Topo=3000	Altura=260	LetraName=DejaVu Sans	LetraSize=9	LetraBold=1
E19	Seccao=0	texto=Descrição	Esquerda=1500	Largura=2700	Topo=3000	Altura=260	LetraName=DejaVu Sans	LetraSize=9	LetraBold=1
E20	Seccao=0	texto=Qtd.	Esquerda=4300	Largura=900	AlignHorizontal=1	Topo=3000	Altura=260	LetraName=DejaVu Sans	LetraSize=9	LetraBold=1
E21	Seccao=0	texto=Preço s/IVA	Esquerda=5300	Largura=1200	AlignHorizontal=1	Topo=3000	Altura=260	LetraName=DejaVu Sans	LetraSize=9	LetraBold=1
E22	Seccao=0	texto=Total s/IVA	Esquerda=8700	Largura=1500	AlignHorizontal=1	Topo=3000	Altura=260	LetraName=DejaVu Sans	LetraSize=9	LetraBold=1
E23	Seccao=0	Linha=1	Esquerda=0	Topo=3300	Largura=10200	Altura=0
E24	CampoNome=RefProduto	Esquerda=0	Largura=1400	Seccao=1	Topo=0	Altura=260	LetraName=DejaVu Sans	LetraSize=9
E25	CampoNome=DesProduto	Esquerda=1500	Largura=2700	Seccao=1	Topo=0	Altura=260	LetraName=DejaVu Sans	LetraSize=9
E26	CampoNome=QuantLinhaDoc	Formato=0.00	Esquerda=4300	Largura=900	AlignHorizontal=1	Seccao=1	Topo=0	Altura=260	LetraName=DejaVu Sans	LetraSize=9
E27	CampoNome=PrecoSemIva	Formato=0.00	Esquerda=5300	Largura=1200	AlignHorizontal=1	Seccao=1	Topo=0	Altura=260	LetraName=DejaVu Sans	LetraSize=9
E28	CampoNome=LiquidoLinhaDoc	Formato=0.00	Esquerda=8700	Largura=1500	AlignHorizontal=1	Seccao=1	Topo=0	Altura=260	LetraName=DejaVu Sans	LetraSize=9
E29	Seccao=2	Linha=1	Esquerda=0	Topo=60	Largura=10200	Altura=0
E30	Seccao=2	nome=QR	QrCode=1	ErrorCorrectionLevel=1	Esquerda=0	Topo=160	Largura=1800	Altura=1800
E31	Seccao=2	texto=Total ilíquido	Esquerda=5600	Topo=200	Largura=2800	Altura=260	LetraName=DejaVu Sans	LetraSize=9
E32	Seccao=2	CampoNome=TotIli	Formato=0.00	Esquerda=8400	Topo=200	Largura=1800	Altura=260	AlignHorizontal=1	LetraName=DejaVu Sans	LetraSize=9
E33	Seccao=2	texto=Total IVA	Esquerda=5600	Topo=980	Largura=2800	Altura=260	LetraName=DejaVu Sans	LetraSize=9
E34	Seccao=2	CampoNome=TotIva	Formato=0.00	Esquerda=8400	Topo=980	Largura=1800	Altura=260	AlignHorizontal=1	LetraName=DejaVu Sans	LetraSize=9
E35	Seccao=2	texto=Total	Esquerda=5600	Topo=1260	Largura=2800	Altura=300	LetraName=DejaVu Sans	LetraSize=11	LetraBold=1
E36	Seccao=2	CampoNome=TotDoc	Formato=0.00	Esquerda=8400	Topo=1260	Largura=1800	Altura=300	AlignHorizontal=1	LetraName=DejaVu Sans	LetraSize=11	LetraBold=1
E37	Seccao=2	texto=Processado por computador	Esquerda=2200	Topo=2700	Largura=8000	Altura=260	LetraName=DejaVu Sans	LetraSize=7
E38	Seccao=0	texto=IVA	Esquerda=7800	Largura=800	AlignHorizontal=1	Topo=3000	Altura=260	LetraName=DejaVu Sans	LetraSize=9	LetraBold=1
E39	CampoNome=TaxaLinha	Esquerda=7800	Largura=800	AlignHorizontal=1	Seccao=1	Topo=0	Altura=260	LetraName=DejaVu Sans	LetraSize=9
E40	Seccao=2	nome=txtResumoTaxa	CampoNome=ResumoIvaTaxa	Esquerda=2200	Topo=200	Largura=800	Altura=1050	AlignHorizontal=1	LetraName=DejaVu Sans	LetraSize=8
E41	Seccao=2	nome=txtResumoBase	CampoNome=ResumoIvaBase	Esquerda=3000	Topo=200	Largura=1200	Altura=1050	AlignHorizontal=1	LetraName=DejaVu Sans	LetraSize=8
E42	Seccao=2	nome=txtResumoIva	CampoNome=ResumoIvaValor	Esquerda=4200	Topo=200	Largura=1100	Altura=1050	AlignHorizontal=1	LetraName=DejaVu Sans	LetraSize=8
E43	Seccao=0	texto=Desconto	Esquerda=6600	Largura=1100	AlignHorizontal=1	Topo=3000	Altura=260	LetraName=DejaVu Sans	LetraSize=9	LetraBold=1
E44	CampoNome=TotDescLinhaDoc	Formato=0.00;-0.00;""	Esquerda=6600	Largura=1100	AlignHorizontal=1	Seccao=1	Topo=0	Altura=260	LetraName=DejaVu Sans	LetraSize=9
E45	Seccao=2	texto=Descontos	Esquerda=5600	Topo=460	Largura=2800	Altura=260	LetraName=DejaVu Sans	LetraSize=9
E46	Seccao=2	CampoNome=TotDesc	Formato=0.00	Esquerda=8400	Topo=460	Largura=1800	Altura=260	AlignHorizontal=1	LetraName=DejaVu Sans	LetraSize=9
E47	Seccao=2	texto=Total s/ IVA	Esquerda=5600	Topo=720	Largura=2800	Altura=260	LetraName=DejaVu Sans	LetraSize=9
E48	Seccao=2	CampoNome=TotLiq	Formato=0.00	Esquerda=8400	Topo=720	Largura=1800	Altura=260	AlignHorizontal=1	LetraName=DejaVu Sans	LetraSize=9', '2026-01-01', 'SYS', '2026-01-01');
-- The simplified invoice: the invoice's page with the payments as they were made.
INSERT INTO Modelos (CodModelo, DesModelo, TipoModelo, MInfModelo, MTopModelo, MEsqModelo, MDirModelo, ImpressoraModelo, ConfModelo, Registo, ControloUser, ControloData)
SELECT 'FS', 'Fatura simplificada A4', TipoModelo, MInfModelo, MTopModelo, MEsqModelo, MDirModelo, ImpressoraModelo, ConfModelo || '
E49	Seccao=2	nome=txtPagamentos	Especial=1	cmdSQL=WITH P AS (SELECT COALESCE(T.DescTipoPagamento, '''') AS D, M.IdMovBanco AS O, CAST(ROUND(M.TotalMov * 100) AS INTEGER) AS C, CAST(ROUND(M.TrocoMov * 100) AS INTEGER) AS E FROM CCorrente X INNER JOIN MovimentoContaB M ON M.IdMovCC = X.IdCC LEFT JOIN TipoPagamento T ON T.IdTipoPagamento = M.IdTipoMovInterno WHERE X.IdDocumento = ![D] UNION ALL SELECT COALESCE(T.DescTipoPagamento, ''''), S.IdSacoTes, CAST(ROUND(S.TotalMov * 100) AS INTEGER), CAST(ROUND(S.TrocoMov * 100) AS INTEGER) FROM SacoTes S LEFT JOIN TipoPagamento T ON T.IdTipoPagamento = S.IdTipoMovInterno WHERE S.IdDocumento = ![D] AND NOT EXISTS (SELECT 1 FROM CCorrente X INNER JOIN MovimentoContaB M ON M.IdMovCC = X.IdCC WHERE X.IdDocumento = ![D])) SELECT N FROM (SELECT ''Pago '' || D AS N, 0 AS K, O FROM P UNION ALL SELECT ''Troco'', 1, 0 WHERE EXISTS (SELECT 1 FROM P)) R ORDER BY K, O	Esquerda=5600	Topo=1640	Largura=2800	Altura=1040	LetraName=DejaVu Sans	LetraSize=9
E50	Seccao=2	nome=txtValoresPagos	Especial=1	cmdSQL=WITH P AS (SELECT COALESCE(T.DescTipoPagamento, '''') AS D, M.IdMovBanco AS O, CAST(ROUND(M.TotalMov * 100) AS INTEGER) AS C, CAST(ROUND(M.TrocoMov * 100) AS INTEGER) AS E FROM CCorrente X INNER JOIN MovimentoContaB M ON M.IdMovCC = X.IdCC LEFT JOIN TipoPagamento T ON T.IdTipoPagamento = M.IdTipoMovInterno WHERE X.IdDocumento = ![D] UNION ALL SELECT COALESCE(T.DescTipoPagamento, ''''), S.IdSacoTes, CAST(ROUND(S.TotalMov * 100) AS INTEGER), CAST(ROUND(S.TrocoMov * 100) AS INTEGER) FROM SacoTes S LEFT JOIN TipoPagamento T ON T.IdTipoPagamento = S.IdTipoMovInterno WHERE S.IdDocumento = ![D] AND NOT EXISTS (SELECT 1 FROM CCorrente X INNER JOIN MovimentoContaB M ON M.IdMovCC = X.IdCC WHERE X.IdDocumento = ![D])) SELECT CASE WHEN C >= 100000 THEN CAST(C / 100000 AS TEXT) || ''.'' || SUBSTR(CAST(1000 + C / 100 % 1000 AS TEXT), 2) ELSE CAST(C / 100 AS TEXT) END || '','' || SUBSTR(CAST(100 + C % 100 AS TEXT), 2) FROM (SELECT C, 0 AS K, O FROM P UNION ALL SELECT SUM(E), 1, 0 FROM P HAVING COUNT(*) > 0) R ORDER BY K, O	Esquerda=8400	Topo=1640	Largura=1800	Altura=1040	AlignHorizontal=1	LetraName=DejaVu Sans	LetraSize=9', Registo, ControloUser, ControloData
  FROM Modelos WHERE CodModelo = 'FT';
-- The invoice-receipt: the simplified invoice's page, paid on the document's date.
INSERT INTO Modelos (CodModelo, DesModelo, TipoModelo, MInfModelo, MTopModelo, MEsqModelo, MDirModelo, ImpressoraModelo, ConfModelo, Registo, ControloUser, ControloData)
SELECT 'FR', 'Fatura-recibo A4', TipoModelo, MInfModelo, MTopModelo, MEsqModelo, MDirModelo, ImpressoraModelo, ConfModelo || '
E51	Seccao=2	texto=Pago na data do documento.	Esquerda=2200	Topo=1300	Largura=3300	Altura=260	LetraName=DejaVu Sans	LetraSize=9', Registo, ControloUser, ControloData
  FROM Modelos WHERE CodModelo = 'FS';
-- The credit note: the invoice's page with the documents it credits and its reason.
INSERT INTO Modelos (CodModelo, DesModelo, TipoModelo, MInfModelo, MTopModelo, MEsqModelo, MDirModelo, ImpressoraModelo, ConfModelo, Registo, ControloUser, ControloData)
SELECT 'NC', 'Nota de crédito A4', TipoModelo, MInfModelo, MTopModelo, MEsqModelo, MDirModelo, ImpressoraModelo, ConfModelo || '
E49	Seccao=2	Especial=1	cmdSQL=SELECT DISTINCT TRIM(DescDocOrigem) FROM LinhaDocumento WHERE IdDocumento = ![D] AND LENGTH(TRIM(DescDocOrigem)) > 0	texto=Crédito sobre o documento	Esquerda=2200	Topo=1300	Largura=8000	Altura=260	LetraName=DejaVu Sans	LetraSize=9
E50	Seccao=2	Especial=1	cmdSQL=SELECT ObsInfoDoc FROM DocumentoInfo WHERE IdDoc = ![D] AND TpDoc = 0 AND TpInfoDoc = 0	texto=Motivo:	Esquerda=2200	Topo=1580	Largura=8000	Altura=260	LetraName=DejaVu Sans	LetraSize=9', Registo, ControloUser, ControloData
  FROM Modelos WHERE CodModelo = 'FT';
UPDATE TipoDocumento SET NLinhasTipoDoc = 25 WHERE CodTipoDoc IN ('FT', 'FR', 'FS', 'NC');
