/* Vendas por família e produto: quantidade e valor sem IVA; as notas de crédito abatem, só
   contam os documentos certificados (assinados) que não foram anulados, e os produtos sem
   família e as linhas sem produto ficam em "Sem família".
   Parâmetros: o primeiro e o último dia (4 e 5 do chamador). */
SELECT COALESCE(F.CodFamilia, '') AS Familia, COALESCE(F.DescFamilia, 'Sem família') AS NomeFamilia,
       COALESCE(P.RefProduto, L.RefProduto) AS Ref, COALESCE(P.DescProduto, L.DesProduto) AS Produto,
       SUM(CASE WHEN T.CodTipoDoc = 'NC' THEN -L.QuantLinhaDoc ELSE L.QuantLinhaDoc END) AS Quant,
       SUM(CASE WHEN T.CodTipoDoc = 'NC' THEN -L.LiquidoLinhaDoc ELSE L.LiquidoLinhaDoc END) AS Valor
  FROM Documento AS D INNER JOIN TipoDocumento AS T ON D.IdTipoDoc = T.IdTipoDoc
       INNER JOIN LinhaDocumento AS L ON L.IdDocumento = D.IdDocumento
       LEFT JOIN Produto AS P ON L.IdProduto = P.IdProduto
       LEFT JOIN Familia AS F ON P.IdFamilia = F.IdFamilia
 WHERE T.CodTipoDoc IN ('FS', 'FR', 'FT', 'NC')
   AND D.Facturado <> 2 AND COALESCE(D.SAFT_Assinatura, '') <> ''
   AND [!D!D.DataEmiDocumento:>=:Desde{X:4}] AND [!D!D.DataEmiDocumento:<=:Até{X:5}]
 GROUP BY COALESCE(F.CodFamilia, ''), COALESCE(F.DescFamilia, 'Sem família'), COALESCE(P.RefProduto, L.RefProduto),
          COALESCE(P.DescProduto, L.DesProduto)
 ORDER BY COALESCE(F.CodFamilia, ''), COALESCE(P.RefProduto, L.RefProduto)
