/* Documentos do dia da sessão: tipo, número, cliente, total e estado (um documento anulado diz-se),
   por tipo, série e número; as notas de crédito abatem.
   Parâmetro: o dia (1 do chamador: o dia da sessão). */
SELECT T.CodTipoDoc AS Tipo, D.TxtNumDocumento AS Documento, D.NomeCliente AS Cliente, D.ControloUser AS Operador,
       CASE WHEN T.CodTipoDoc = 'NC' THEN -D.TotDoc ELSE D.TotDoc END AS Total,
       CASE WHEN D.Facturado = 2 THEN 'Anulado' ELSE '' END AS Estado
  FROM Documento AS D INNER JOIN TipoDocumento AS T ON D.IdTipoDoc = T.IdTipoDoc
 WHERE T.CodTipoDoc IN ('FS', 'FR', 'FT', 'NC') AND [!D!D.DataEmiDocumento:=:Dia{X:1}]
 ORDER BY T.CodTipoDoc, T.SerieTipoDoc, D.NumDocumento
