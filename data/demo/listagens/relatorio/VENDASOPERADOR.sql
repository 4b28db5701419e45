/* Vendas por operador: documentos emitidos e total com IVA; as notas de crédito abatem e só
   contam os documentos certificados (assinados) que não foram anulados.
   Parâmetros: o primeiro e o último dia (4 e 5 do chamador). */
SELECT D.ControloUser AS Operador, COALESCE(U.NomeUsr, D.ControloUser) AS Nome, COUNT(*) AS Documentos,
       SUM(CASE WHEN T.CodTipoDoc = 'NC' THEN -D.TotDoc ELSE D.TotDoc END) AS Total
  FROM Documento AS D INNER JOIN TipoDocumento AS T ON D.IdTipoDoc = T.IdTipoDoc
       LEFT JOIN Users AS U ON U.CodUsr = D.ControloUser
 WHERE T.CodTipoDoc IN ('FS', 'FR', 'FT', 'NC')
   AND D.Facturado <> 2 AND COALESCE(D.SAFT_Assinatura, '') <> ''
   AND [!D!D.DataEmiDocumento:>=:Desde{X:4}] AND [!D!D.DataEmiDocumento:<=:Até{X:5}]
 GROUP BY D.ControloUser, U.NomeUsr
 ORDER BY D.ControloUser
