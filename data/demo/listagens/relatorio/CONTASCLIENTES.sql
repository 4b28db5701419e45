/* Contas correntes dos clientes: débitos, créditos e saldo até uma data; os movimentos anulados
   não contam.
   Parâmetros: a data (5 do chamador: o fim do mês) e o primeiro código de cliente. */
SELECT C.CodEntidade AS Cliente, C.NomeEntidade AS Nome,
       SUM(CC.ValorDebCC) AS Debito, SUM(CC.ValorCreCC) AS Credito, SUM(CC.ValorDebCC - CC.ValorCreCC) AS Saldo
  FROM CCorrente AS CC INNER JOIN Cliente AS C ON CC.IdEntidade = C.IdEntidade
 WHERE CC.TipoEntidadeCC = 1 AND CC.SituacaoCC <> -2
   AND [!D!CC.DatEmiDocCC:<=:Até{X:5}] AND [!T!C.CodEntidade:>=:Do cliente{}]
 GROUP BY C.CodEntidade, C.NomeEntidade
 ORDER BY C.CodEntidade
