-- The demo company: a fictitious company, its configuration row and a few parameters.
INSERT INTO Config (Id, NomeEmpresa, MoradaEmpresa, CodPostalEmpresa, NumCtrEmpresa, CapitalSocial, Conservatoria, Telefones, Observacoes, Localidade, Actividade, CAE, NSS, TemLogo)
VALUES (2, 'Café Exemplo Demonstração, Lda.', 'Rua das Amostras, 12', '1000-001 LISBOA', '508123453', '5.000,00 €', 'C.R.C. de Lisboa', '210 000 000', 'Empresa fictícia de demonstração', 'Lisboa', 'Cafetaria e restauração', '56303', '20000000000', 0);
INSERT INTO ConfigBase (IdConf, MargInf, MargSup, MargEsq, MargDir, TextPVP, TextPVP1, TextPVP2, TextPVP3, TextObs1, TextObs2, TextObs3, TextObs4,
  FormatoBasePercentagem, FormatoBasePrecoUnitario, FormatoBaseQuantidade, FormatoPVPEsc, FormatoPVPEuro, FormatoPVPOutras,
  FormatoPMCEsc, FormatoPMCEuro, FormatoPMCOutras, FormatoVendasEsc, FormatoVendasEuro, FormatoVendasOutras,
  IncIvaPvp, IncIvaPvp1, IncIvaPvp2, IncIvaPvp3, CalcIvaFinal, LimiteCredito, NDiasCredito, UsaLimiteCredito, GestaoStock, ExistNegativa, FlagConf1,
  Obs1, Obs2, ControloData, CtrPrint, DirFiles, DirImagens, FileLogo, ChaveLogo, LigacaoCTB, TpLigCTB,
  AutoEncCliente, AutoEncFornecedor, TemArmazens, PeriodoDias, ReservasData, MargemMinima, CtrMargemMinima, CtrPVPMinimo, FlagConf2, FlagConf3,
  DescObs1Ent, DescObs2Ent, DescObs3Ent, DescSt1Ent, DescSt2Ent, DescSt3Ent, DescSt4Ent, DescSt5Ent,
  DescObs1For, DescObs2For, DescObs3For, DescSt1For, DescSt2For, DescSt3For, DescSt4For, DescSt5For,
  DescSt1Prod, DescSt2Prod, DescSt1Doc, DescSt2Doc, DescSt3Doc, DescSt1CC, DescSt2CC, DescSt3CC,
  IntMercNac, IntMercCEE, IntMercTerc, UsaLetraCliente, NumMapa)
VALUES (1, 1, 1, 2, 1, 'PVP', 'Esplanada', 'Take-away', 'Revenda', 'Secção', 'Subfamília', 'Fabricante', 'Origem',
  '#0', '#,##0.000', '#,##0.000', '#,##0', '#,##0.00', '#,##0.000',
  '#,##0.0', '#,##0.000', '#,##0.0000', '#,##0', '#,##0.00', '#,##0.000',
  1, 1, 1, 1, 0, 0, 30, 0, 1, 0, 1,
  '', '', '1900-01-01', 0, '', '', '', '', '', 0,
  0, 0, 1, 30, 0, 0, 0, 0, 0, 90,
  'Obs1:', 'Obs2:', 'Obs3:', 'VIP', 'Suspenso', 'Revendedor', 'Empresa', 'Outro',
  'Obs1:', 'Obs2:', 'Obs3:', 'Activo', 'Suspenso', 'Inactivo', 'Preferencial', 'Outro',
  'Sazonal', 'Descontinuado', 'Pendente', 'Concluído', 'Anulado', 'Em aberto', 'Regularizado', 'Em contencioso',
  '', '', '', 0, 0);
INSERT INTO ConfigParam (FieldCFG, ValueCFG, RegistoCFG, UserCFG) VALUES ('IVA', '23', '2026-01-01', 'ADMIN');
INSERT INTO ConfigParam (FieldCFG, ValueCFG, RegistoCFG, UserCFG) VALUES ('BACKS', ' 7', '2026-01-01', 'ADMIN');
INSERT INTO ConfigParam (FieldCFG, ValueCFG, RegistoCFG, UserCFG) VALUES ('NM_ABRV', 'Café Exemplo', '2026-01-01', 'ADMIN');
INSERT INTO ConfigParam (FieldCFG, ValueCFG, RegistoCFG, UserCFG) VALUES ('SF_ES', 'Sede', '2026-01-01', 'ADMIN');
INSERT INTO ConfigParam (FieldCFG, ValueCFG, RegistoCFG, UserCFG) VALUES ('SF_CS', '5000', '2026-01-01', 'ADMIN');
INSERT INTO ConfigParam (FieldCFG, ValueCFG, RegistoCFG, UserCFG) VALUES ('SF_CY', 'Lisboa', '2026-01-01', 'ADMIN');
INSERT INTO ConfigParam (FieldCFG, ValueCFG, RegistoCFG, UserCFG) VALUES ('E_CAE', '56303', '2026-01-01', 'ADMIN');
INSERT INTO ConfigParam (FieldCFG, ValueCFG, RegistoCFG, UserCFG) VALUES ('AS_ON', '0', '2026-01-01', 'ADMIN');
-- The product card's last two status boxes, named (each box a caption of its own).
INSERT INTO ConfigParam (FieldCFG, ValueCFG, RegistoCFG, UserCFG) VALUES ('ST3PRD', 'Destaque', '2026-01-01', 'ADMIN');
INSERT INTO ConfigParam (FieldCFG, ValueCFG, RegistoCFG, UserCFG) VALUES ('ST4PRD', 'Sem desconto', '2026-01-01', 'ADMIN');
INSERT INTO ConfigBIG (FieldCFG, ValueCFG, RegistoCFG, UserCFG) VALUES ('P001', 'Obrigado pela sua visita!', '2026-01-01', 'ADMIN');
