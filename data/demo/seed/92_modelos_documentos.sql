-- Every document type the demo holds prints on a page: the delivery note (GR, imported from
-- the outside system) on the invoice's layout and the table's bill (CM) on the simplified
-- invoice's, each heading the page with its own type's name.
INSERT INTO Modelos (CodModelo, DesModelo, TipoModelo, MInfModelo, MTopModelo, MEsqModelo, MDirModelo, ImpressoraModelo, ConfModelo, Registo, ControloUser, ControloData)
SELECT 'GR', 'Guia de remessa A4', TipoModelo, MInfModelo, MTopModelo, MEsqModelo, MDirModelo, ImpressoraModelo, ConfModelo, Registo, ControloUser, ControloData
  FROM Modelos WHERE CodModelo = 'FT';
INSERT INTO Modelos (CodModelo, DesModelo, TipoModelo, MInfModelo, MTopModelo, MEsqModelo, MDirModelo, ImpressoraModelo, ConfModelo, Registo, ControloUser, ControloData)
SELECT 'CM', 'Consulta de mesa A4', TipoModelo, MInfModelo, MTopModelo, MEsqModelo, MDirModelo, ImpressoraModelo, ConfModelo, Registo, ControloUser, ControloData
  FROM Modelos WHERE CodModelo = 'FS';
