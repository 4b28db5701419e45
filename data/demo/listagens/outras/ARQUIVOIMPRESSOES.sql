tar -czf "impressoes-{P:1}.tar.gz" impressoes
