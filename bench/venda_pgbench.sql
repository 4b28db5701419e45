\set n random(1, 1000000000)
BEGIN;
INSERT INTO BenchDocumento (Serie, NumDoc, DataDoc, Cliente, TotalDoc) VALUES ('FS A', :n, LOCALTIMESTAMP(0), 'Consumidor final', 12.5) RETURNING IdDoc AS iddoc \gset
INSERT INTO BenchLinha (IdDoc, Ordem, Produto, Quantidade, Preco, TotalLinha) VALUES (:iddoc, 1, 'CAFE', 1.0, 1.25, 1.25);
INSERT INTO BenchLinha (IdDoc, Ordem, Produto, Quantidade, Preco, TotalLinha) VALUES (:iddoc, 2, 'CAFE', 1.0, 1.25, 1.25);
INSERT INTO BenchLinha (IdDoc, Ordem, Produto, Quantidade, Preco, TotalLinha) VALUES (:iddoc, 3, 'CAFE', 1.0, 1.25, 1.25);
INSERT INTO BenchLinha (IdDoc, Ordem, Produto, Quantidade, Preco, TotalLinha) VALUES (:iddoc, 4, 'CAFE', 1.0, 1.25, 1.25);
INSERT INTO BenchLinha (IdDoc, Ordem, Produto, Quantidade, Preco, TotalLinha) VALUES (:iddoc, 5, 'CAFE', 1.0, 1.25, 1.25);
INSERT INTO BenchLinha (IdDoc, Ordem, Produto, Quantidade, Preco, TotalLinha) VALUES (:iddoc, 6, 'CAFE', 1.0, 1.25, 1.25);
INSERT INTO BenchLinha (IdDoc, Ordem, Produto, Quantidade, Preco, TotalLinha) VALUES (:iddoc, 7, 'CAFE', 1.0, 1.25, 1.25);
INSERT INTO BenchLinha (IdDoc, Ordem, Produto, Quantidade, Preco, TotalLinha) VALUES (:iddoc, 8, 'CAFE', 1.0, 1.25, 1.25);
INSERT INTO BenchLinha (IdDoc, Ordem, Produto, Quantidade, Preco, TotalLinha) VALUES (:iddoc, 9, 'CAFE', 1.0, 1.25, 1.25);
INSERT INTO BenchLinha (IdDoc, Ordem, Produto, Quantidade, Preco, TotalLinha) VALUES (:iddoc, 10, 'CAFE', 1.0, 1.25, 1.25);
COMMIT;
