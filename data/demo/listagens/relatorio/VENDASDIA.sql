/* Vendas por dia, com a base, o IVA e o total de cada taxa; as notas de crédito abatem e só
   contam os documentos certificados (assinados) que não foram anulados.
   Parâmetros: o primeiro e o último dia (4 e 5 do chamador: o mês corrente).
   Por email, pelo servidor de correio da empresa, para o endereço do utilizador:
   <#EMAIL#>![EMAIL]|||Vendas por dia com IVA por taxa|VendasDia<#/EMAIL#>
   <#MSG#>Segue em anexo a listagem das vendas por dia com IVA por taxa (![USER]).<#/MSG#> */
SELECT D.DataEmiDocumento AS Dia, L.IvaLinhaDoc AS Taxa,
       SUM(CASE WHEN T.CodTipoDoc = 'NC' THEN -L.LiquidoLinhaDoc ELSE L.LiquidoLinhaDoc END) AS Base,
       SUM(CASE WHEN T.CodTipoDoc = 'NC' THEN -L.TotIvaLinhaDoc ELSE L.TotIvaLinhaDoc END) AS Iva,
       SUM(CASE WHEN T.CodTipoDoc = 'NC' THEN -(L.LiquidoLinhaDoc + L.TotIvaLinhaDoc) ELSE L.LiquidoLinhaDoc + L.TotIvaLinhaDoc END) AS Total
  FROM Documento AS D INNER JOIN TipoDocumento AS T ON D.IdTipoDoc = T.IdTipoDoc
       INNER JOIN LinhaDocumento AS L ON L.IdDocumento = D.IdDocumento
 WHERE T.CodTipoDoc IN ('FS', 'FR', 'FT', 'NC')
   AND D.Facturado <> 2 AND COALESCE(D.SAFT_Assinatura, '') <> ''
   AND [!D!D.DataEmiDocumento:>=:Desde{X:4}] AND [!D!D.DataEmiDocumento:<=:Até{X:5}]
 GROUP BY D.DataEmiDocumento, L.IvaLinhaDoc
 ORDER BY D.DataEmiDocumento, L.IvaLinhaDoc
