-- `nome` names a run login of an outside tool of this company. Asked by the role's oid: by its name, a role
-- another session drops meanwhile fails the question instead of answering it.
nome IS NOT NULL AND left(nome, length('@corrida@')) = '@corrida@' AND EXISTS (SELECT 1 FROM pg_roles g WHERE g.rolname = nome AND (pg_has_role(g.oid, '@leitura@', 'MEMBER') OR pg_has_role(g.oid, '@envio@', 'MEMBER') OR pg_has_role(g.oid, '@copia@', 'MEMBER')))
