-- The tax authority's VAT exemption reasons (its codes M01... and their texts), for every
-- company, the demo's and a shop's own: the product card's picker offers them, and a product
-- at 0 % names one. The program's code is the authority's. A company made before this table
-- came with the seed gets the codes it lacks at its next upgrade (one it has keeps its text).
INSERT INTO TipoIvaIsencao (CodIIva, DescIIva, CodATIIva, Registo, ControloUser, ControloData) VALUES ('M01', 'Artigo 16.º, n.º 6 do CIVA', 'M01', '2026-01-01', 'SYS', '2026-01-01');
INSERT INTO TipoIvaIsencao (CodIIva, DescIIva, CodATIIva, Registo, ControloUser, ControloData) VALUES ('M02', 'Artigo 6.º do Decreto-Lei n.º 198/90, de 19 de junho', 'M02', '2026-01-01', 'SYS', '2026-01-01');
INSERT INTO TipoIvaIsencao (CodIIva, DescIIva, CodATIIva, Registo, ControloUser, ControloData) VALUES ('M04', 'Isento artigo 13.º do CIVA', 'M04', '2026-01-01', 'SYS', '2026-01-01');
INSERT INTO TipoIvaIsencao (CodIIva, DescIIva, CodATIIva, Registo, ControloUser, ControloData) VALUES ('M05', 'Isento artigo 14.º do CIVA', 'M05', '2026-01-01', 'SYS', '2026-01-01');
INSERT INTO TipoIvaIsencao (CodIIva, DescIIva, CodATIIva, Registo, ControloUser, ControloData) VALUES ('M06', 'Isento artigo 15.º do CIVA', 'M06', '2026-01-01', 'SYS', '2026-01-01');
INSERT INTO TipoIvaIsencao (CodIIva, DescIIva, CodATIIva, Registo, ControloUser, ControloData) VALUES ('M07', 'Isento artigo 9.º do CIVA', 'M07', '2026-01-01', 'SYS', '2026-01-01');
INSERT INTO TipoIvaIsencao (CodIIva, DescIIva, CodATIIva, Registo, ControloUser, ControloData) VALUES ('M09', 'IVA - não confere direito a dedução (artigo 62.º, alínea b) do CIVA)', 'M09', '2026-01-01', 'SYS', '2026-01-01');
INSERT INTO TipoIvaIsencao (CodIIva, DescIIva, CodATIIva, Registo, ControloUser, ControloData) VALUES ('M10', 'IVA - regime de isenção (artigo 57.º do CIVA)', 'M10', '2026-01-01', 'SYS', '2026-01-01');
INSERT INTO TipoIvaIsencao (CodIIva, DescIIva, CodATIIva, Registo, ControloUser, ControloData) VALUES ('M11', 'Regime particular do tabaco (Decreto-Lei n.º 346/85, de 23 de agosto)', 'M11', '2026-01-01', 'SYS', '2026-01-01');
INSERT INTO TipoIvaIsencao (CodIIva, DescIIva, CodATIIva, Registo, ControloUser, ControloData) VALUES ('M12', 'Regime da margem de lucro - Agências de viagens (Decreto-Lei n.º 221/85, de 3 de julho)', 'M12', '2026-01-01', 'SYS', '2026-01-01');
INSERT INTO TipoIvaIsencao (CodIIva, DescIIva, CodATIIva, Registo, ControloUser, ControloData) VALUES ('M13', 'Regime da margem de lucro - Bens em segunda mão (Decreto-Lei n.º 199/96, de 18 de outubro)', 'M13', '2026-01-01', 'SYS', '2026-01-01');
INSERT INTO TipoIvaIsencao (CodIIva, DescIIva, CodATIIva, Registo, ControloUser, ControloData) VALUES ('M14', 'Regime da margem de lucro - Objetos de arte (Decreto-Lei n.º 199/96, de 18 de outubro)', 'M14', '2026-01-01', 'SYS', '2026-01-01');
INSERT INTO TipoIvaIsencao (CodIIva, DescIIva, CodATIIva, Registo, ControloUser, ControloData) VALUES ('M15', 'Regime da margem de lucro - Objetos de coleção e antiguidades (Decreto-Lei n.º 199/96, de 18 de outubro)', 'M15', '2026-01-01', 'SYS', '2026-01-01');
INSERT INTO TipoIvaIsencao (CodIIva, DescIIva, CodATIIva, Registo, ControloUser, ControloData) VALUES ('M16', 'Isento artigo 14.º do RITI', 'M16', '2026-01-01', 'SYS', '2026-01-01');
INSERT INTO TipoIvaIsencao (CodIIva, DescIIva, CodATIIva, Registo, ControloUser, ControloData) VALUES ('M19', 'Outras isenções', 'M19', '2026-01-01', 'SYS', '2026-01-01');
INSERT INTO TipoIvaIsencao (CodIIva, DescIIva, CodATIIva, Registo, ControloUser, ControloData) VALUES ('M20', 'IVA - regime forfetário (artigo 59.º-D, n.º 2 do CIVA)', 'M20', '2026-01-01', 'SYS', '2026-01-01');
INSERT INTO TipoIvaIsencao (CodIIva, DescIIva, CodATIIva, Registo, ControloUser, ControloData) VALUES ('M21', 'IVA - não confere direito à dedução (artigo 72.º, n.º 4 do CIVA)', 'M21', '2026-01-01', 'SYS', '2026-01-01');
INSERT INTO TipoIvaIsencao (CodIIva, DescIIva, CodATIIva, Registo, ControloUser, ControloData) VALUES ('M25', 'Mercadorias à consignação (artigo 38.º, n.º 1, alínea a) do CIVA)', 'M25', '2026-01-01', 'SYS', '2026-01-01');
INSERT INTO TipoIvaIsencao (CodIIva, DescIIva, CodATIIva, Registo, ControloUser, ControloData) VALUES ('M26', 'Isenção de IVA com direito à dedução no cabaz alimentar (Lei n.º 17/2023, de 14 de abril)', 'M26', '2026-01-01', 'SYS', '2026-01-01');
INSERT INTO TipoIvaIsencao (CodIIva, DescIIva, CodATIIva, Registo, ControloUser, ControloData) VALUES ('M30', 'IVA - autoliquidação (artigo 2.º, n.º 1, alínea i) do CIVA)', 'M30', '2026-01-01', 'SYS', '2026-01-01');
INSERT INTO TipoIvaIsencao (CodIIva, DescIIva, CodATIIva, Registo, ControloUser, ControloData) VALUES ('M31', 'IVA - autoliquidação (artigo 2.º, n.º 1, alínea j) do CIVA)', 'M31', '2026-01-01', 'SYS', '2026-01-01');
INSERT INTO TipoIvaIsencao (CodIIva, DescIIva, CodATIIva, Registo, ControloUser, ControloData) VALUES ('M32', 'IVA - autoliquidação (artigo 2.º, n.º 1, alínea l) do CIVA)', 'M32', '2026-01-01', 'SYS', '2026-01-01');
INSERT INTO TipoIvaIsencao (CodIIva, DescIIva, CodATIIva, Registo, ControloUser, ControloData) VALUES ('M33', 'IVA - autoliquidação (artigo 2.º, n.º 1, alínea m) do CIVA)', 'M33', '2026-01-01', 'SYS', '2026-01-01');
INSERT INTO TipoIvaIsencao (CodIIva, DescIIva, CodATIIva, Registo, ControloUser, ControloData) VALUES ('M34', 'IVA - autoliquidação (artigo 2.º, n.º 1, alínea n) do CIVA)', 'M34', '2026-01-01', 'SYS', '2026-01-01');
INSERT INTO TipoIvaIsencao (CodIIva, DescIIva, CodATIIva, Registo, ControloUser, ControloData) VALUES ('M40', 'IVA - autoliquidação (artigo 6.º, n.º 6, alínea a) do CIVA, a contrário)', 'M40', '2026-01-01', 'SYS', '2026-01-01');
INSERT INTO TipoIvaIsencao (CodIIva, DescIIva, CodATIIva, Registo, ControloUser, ControloData) VALUES ('M41', 'IVA - autoliquidação (artigo 8.º, n.º 3 do RITI)', 'M41', '2026-01-01', 'SYS', '2026-01-01');
INSERT INTO TipoIvaIsencao (CodIIva, DescIIva, CodATIIva, Registo, ControloUser, ControloData) VALUES ('M42', 'IVA - autoliquidação (Decreto-Lei n.º 21/2007, de 29 de janeiro)', 'M42', '2026-01-01', 'SYS', '2026-01-01');
INSERT INTO TipoIvaIsencao (CodIIva, DescIIva, CodATIIva, Registo, ControloUser, ControloData) VALUES ('M43', 'IVA - autoliquidação (Decreto-Lei n.º 362/99, de 16 de setembro)', 'M43', '2026-01-01', 'SYS', '2026-01-01');
INSERT INTO TipoIvaIsencao (CodIIva, DescIIva, CodATIIva, Registo, ControloUser, ControloData) VALUES ('M99', 'Não sujeito ou não tributado', 'M99', '2026-01-01', 'SYS', '2026-01-01');
