/* Etiquetas de preço dos produtos de uma família: tantas de cada produto quantas pedidas.
   Parâmetros: 1 o código da família (CAF por omissão), 2 as etiquetas de cada produto. */
#[SELECT P.RefProduto AS Ref, P.DescProduto AS Descr, P.PvpProduto AS Preco, LEN(P.DescProduto) AS Letras
  INTO [[F]1]]
  FROM Produto AS P INNER JOIN Familia AS F ON P.IdFamilia = F.IdFamilia
  WHERE [!T!F.CodFamilia:=:Familia{P:1|CAF}]]#
#[CREATE TABLE [[F]2]] (Ref nVarChar(25), Preco Money, Copia Integer)]#
/* Uma linha por etiqueta, numeradas 1, 2, ... */
#[REPEAT [[F]2]] END SELECT Ref, Preco, [!N!0:+:Etiquetas{P:2|2}] AS Copia FROM [[F]1]]]#
SELECT E.Ref, E.Copia, T.Descr, T.Letras, '{Familia}' AS Familia, '#ANO#' AS Ano
  FROM [[F]2]] AS E INNER JOIN [[F]1]] AS T ON E.Ref = T.Ref
 WHERE [$$]
 ORDER BY E.Ref, E.Copia
