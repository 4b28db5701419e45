-- Fixed FAX print maps of the demo company (map type 0, picked by the code): FAX0 prints only
-- the header segment at the top of each copy, FAX1 shows the company there as well. Their
-- RTF segments FAX0-CAB.RTF, -SEG.RTF, -FIM.RTF (and FAX1-...) lie beside the program.
-- A document type prints through one of them when its print model (ModEmiDoc) names it.
INSERT INTO Modelos (CodModelo, DesModelo, TipoModelo, MInfModelo, MTopModelo, MEsqModelo, MDirModelo, ImpressoraModelo, ConfModelo, Registo, ControloUser, ControloData)
VALUES ('FAX0', 'Fax', 0, '600', '600', '600', '0', '', '', '2026-01-01', 'SYS', '2026-01-01');
INSERT INTO Modelos (CodModelo, DesModelo, TipoModelo, MInfModelo, MTopModelo, MEsqModelo, MDirModelo, ImpressoraModelo, ConfModelo, Registo, ControloUser, ControloData)
VALUES ('FAX1', 'Fax com empresa', 0, '600', '600', '600', '0', '', '', '2026-01-01', 'SYS', '2026-01-01');
