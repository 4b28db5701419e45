/* Vendas por família e produto: quantidade e valor sem IVA; as notas de crédito abatem.
   Parâmetros: o primeiro e o último dia (4 e 5 do chamador). */
SELECT F.CodFamilia AS Familia, F.DescFamilia AS NomeFamilia, P.RefProduto AS Ref, P.DescProduto AS Produto,
       SUM(CASE WHEN T.CodTipoDoc = 'NC' THEN -L.QuantLinhaDoc ELSE L.QuantLinhaDoc END) AS Quant,
       SUM(CASE WHEN T.CodTipoDoc = 'NC' THEN -L.LiquidoLinhaDoc ELSE L.LiquidoLinhaDoc END) AS Valor
  FROM Documento AS D INNER JOIN TipoDocumento AS T ON D.IdTipoDoc = T.IdTipoDoc
       INNER JOIN LinhaDocumento AS L ON L.IdDocumento = D.IdDocumento
       INNER JOIN Produto AS P ON L.IdProduto = P.IdProduto
       INNER JOIN Familia AS F ON P.IdFamilia = F.IdFamilia
 WHERE T.CodTipoDoc IN ('FS', 'FR', 'FT', 'NC')
   AND [!D!D.DataEmiDocumento:>=:Desde{X:4}] AND [!D!D.DataEmiDocumento:<=:Até{X:5}]
 GROUP BY F.CodFamilia, F.DescFamilia, P.RefProduto, P.DescProduto
 ORDER BY F.CodFamilia, P.RefProduto
