xdg-open "mailto:?subject=Vendas de {P:1} - {EMPRESA}"
