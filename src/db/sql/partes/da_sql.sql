-- `nome` names a run login of this company's user SQL.
nome IS NOT NULL AND left(nome, length('@sql@')) = '@sql@' AND EXISTS (SELECT 1 FROM pg_roles g WHERE g.rolname = nome AND NOT g.rolsuper AND (pg_has_role(g.oid, '@venda@', 'MEMBER') OR pg_has_role(g.oid, '@consulta@', 'MEMBER')))
