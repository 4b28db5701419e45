-- The fixed page layouts of the demo company, one map of each (map type 0, picked by the code,
-- which is the name of the layout): for commercial documents and for current-account documents.
-- A station slot or a document type prints through one when its print model names it.
INSERT INTO Modelos (CodModelo, DesModelo, TipoModelo, MInfModelo, MTopModelo, MEsqModelo, MDirModelo, ImpressoraModelo, ConfModelo, Registo, ControloUser, ControloData)
VALUES ('arFact4002', 'Factura com logótipo', 0, '600', '600', '600', '0', '', '', '2026-01-01', 'SYS', '2026-01-01');
INSERT INTO Modelos (CodModelo, DesModelo, TipoModelo, MInfModelo, MTopModelo, MEsqModelo, MDirModelo, ImpressoraModelo, ConfModelo, Registo, ControloUser, ControloData)
VALUES ('arFact5002', 'Factura com logótipo largo', 0, '600', '600', '600', '0', '', '', '2026-01-01', 'SYS', '2026-01-01');
INSERT INTO Modelos (CodModelo, DesModelo, TipoModelo, MInfModelo, MTopModelo, MEsqModelo, MDirModelo, ImpressoraModelo, ConfModelo, Registo, ControloUser, ControloData)
VALUES ('FactBase', 'Factura base', 0, '600', '600', '600', '0', '', '', '2026-01-01', 'SYS', '2026-01-01');
INSERT INTO Modelos (CodModelo, DesModelo, TipoModelo, MInfModelo, MTopModelo, MEsqModelo, MDirModelo, ImpressoraModelo, ConfModelo, Registo, ControloUser, ControloData)
VALUES ('arDocc0001', 'Documento simples', 0, '600', '600', '600', '0', '', '', '2026-01-01', 'SYS', '2026-01-01');
INSERT INTO Modelos (CodModelo, DesModelo, TipoModelo, MInfModelo, MTopModelo, MEsqModelo, MDirModelo, ImpressoraModelo, ConfModelo, Registo, ControloUser, ControloData)
VALUES ('arDocCI03', 'Documento em duas moedas', 0, '600', '600', '600', '0', '', '', '2026-01-01', 'SYS', '2026-01-01');
INSERT INTO Modelos (CodModelo, DesModelo, TipoModelo, MInfModelo, MTopModelo, MEsqModelo, MDirModelo, ImpressoraModelo, ConfModelo, Registo, ControloUser, ControloData)
VALUES ('ArDocCI01', 'Documento em papel pré-impresso', 0, '600', '600', '600', '0', '', '', '2026-01-01', 'SYS', '2026-01-01');
INSERT INTO Modelos (CodModelo, DesModelo, TipoModelo, MInfModelo, MTopModelo, MEsqModelo, MDirModelo, ImpressoraModelo, ConfModelo, Registo, ControloUser, ControloData)
VALUES ('ArDocCI02', 'Encomenda sem preços', 0, '600', '600', '600', '0', '', '', '2026-01-01', 'SYS', '2026-01-01');
INSERT INTO Modelos (CodModelo, DesModelo, TipoModelo, MInfModelo, MTopModelo, MEsqModelo, MDirModelo, ImpressoraModelo, ConfModelo, Registo, ControloUser, ControloData)
VALUES ('arNota0001', 'Nota de lançamento', 0, '600', '600', '600', '0', '', '', '2026-01-01', 'SYS', '2026-01-01');
INSERT INTO Modelos (CodModelo, DesModelo, TipoModelo, MInfModelo, MTopModelo, MEsqModelo, MDirModelo, ImpressoraModelo, ConfModelo, Registo, ControloUser, ControloData)
VALUES ('arNota0002', 'Nota de lançamento a fornecedor', 0, '600', '600', '600', '0', '', '', '2026-01-01', 'SYS', '2026-01-01');
INSERT INTO Modelos (CodModelo, DesModelo, TipoModelo, MInfModelo, MTopModelo, MEsqModelo, MDirModelo, ImpressoraModelo, ConfModelo, Registo, ControloUser, ControloData)
VALUES ('arRec1001', 'Recibo', 0, '600', '600', '600', '0', '', '', '2026-01-01', 'SYS', '2026-01-01');
INSERT INTO Modelos (CodModelo, DesModelo, TipoModelo, MInfModelo, MTopModelo, MEsqModelo, MDirModelo, ImpressoraModelo, ConfModelo, Registo, ControloUser, ControloData)
VALUES ('arRec1002', 'Recibo com NIF em moldura', 0, '600', '600', '600', '0', '', '', '2026-01-01', 'SYS', '2026-01-01');
INSERT INTO Modelos (CodModelo, DesModelo, TipoModelo, MInfModelo, MTopModelo, MEsqModelo, MDirModelo, ImpressoraModelo, ConfModelo, Registo, ControloUser, ControloData)
VALUES ('arRec5002', 'Recibo com logótipo', 0, '600', '600', '600', '0', '', '', '2026-01-01', 'SYS', '2026-01-01');
INSERT INTO Modelos (CodModelo, DesModelo, TipoModelo, MInfModelo, MTopModelo, MEsqModelo, MDirModelo, ImpressoraModelo, ConfModelo, Registo, ControloUser, ControloData)
VALUES ('ReciboBase', 'Recibo base', 0, '600', '600', '600', '0', '', '', '2026-01-01', 'SYS', '2026-01-01');
INSERT INTO Modelos (CodModelo, DesModelo, TipoModelo, MInfModelo, MTopModelo, MEsqModelo, MDirModelo, ImpressoraModelo, ConfModelo, Registo, ControloUser, ControloData)
VALUES ('ArRecCI01', 'Recibo com totais na última página', 0, '600', '600', '600', '0', '', '', '2026-01-01', 'SYS', '2026-01-01');
INSERT INTO Modelos (CodModelo, DesModelo, TipoModelo, MInfModelo, MTopModelo, MEsqModelo, MDirModelo, ImpressoraModelo, ConfModelo, Registo, ControloUser, ControloData)
VALUES ('ArRec1003', 'Recibo numerado por página', 0, '600', '600', '600', '0', '', '', '2026-01-01', 'SYS', '2026-01-01');
