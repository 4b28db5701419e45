-- The database's own rights, where the owner of the structure owns it too: only the company's groups
-- connect, only the sale points make temporary tables (their work tables, seen by no other session).

REVOKE CONNECT, TEMPORARY ON DATABASE @base@ FROM PUBLIC;

GRANT CONNECT ON DATABASE @base@ TO @venda@, @leitura@, @envio@, @copia@, @consulta@;


-- The sale points' work tables, in each session's own temporary schema.
GRANT TEMPORARY ON DATABASE @base@ TO @venda@;
