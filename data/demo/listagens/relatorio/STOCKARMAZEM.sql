/* Stock de cada armazém: quantidade e valor ao preço médio de custo.
   Parâmetro: os produtos activos ou os inactivos. */
SELECT A.CodArmazem AS Armazem, A.DescArmazem AS NomeArmazem, P.RefProduto AS Ref, P.DescProduto AS Produto,
       S.QtStockProduto AS Quant, S.QtStockProduto * P.PMCProduto AS Valor
  FROM ArmProd AS S INNER JOIN Armazem AS A ON S.IdArmazem = A.IdArmazem
       INNER JOIN Produto AS P ON S.Idproduto = P.IdProduto
 WHERE [!L!P.ActivoProduto:=:Produtos{Activos;1;Inactivos;0;}]
 ORDER BY A.CodArmazem, P.RefProduto
