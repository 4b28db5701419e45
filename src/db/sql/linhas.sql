-- The rows, never the tables: no TRUNCATE, TRIGGER or REFERENCES, whatever an older grant gave.

-- No one else makes objects in the company's schema, nor temporary tables that would stand in for its tables
-- in their own session.
REVOKE CREATE ON SCHEMA @esquema@ FROM PUBLIC;

GRANT USAGE ON SCHEMA @esquema@ TO @venda@, @leitura@, @envio@, @copia@;

REVOKE ALL ON ALL TABLES IN SCHEMA @esquema@ FROM @venda@, @leitura@, @envio@, @copia@;

GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA @esquema@ TO @venda@;


-- A sale point takes a sequence's next value, never sets one: no id goes back from its SQL, a listing
-- script's included (an older grant gave UPDATE).
REVOKE UPDATE ON ALL SEQUENCES IN SCHEMA @esquema@ FROM @venda@;

GRANT USAGE, SELECT ON ALL SEQUENCES IN SCHEMA @esquema@ TO @venda@;

GRANT SELECT ON ALL TABLES IN SCHEMA @esquema@ TO @leitura@, @envio@, @copia@;

GRANT SELECT ON ALL SEQUENCES IN SCHEMA @esquema@ TO @copia@;

ALTER DEFAULT PRIVILEGES IN SCHEMA @esquema@ GRANT SELECT ON TABLES TO @copia@;

ALTER DEFAULT PRIVILEGES IN SCHEMA @esquema@ GRANT SELECT ON SEQUENCES TO @copia@;

ALTER DEFAULT PRIVILEGES IN SCHEMA @esquema@ GRANT SELECT, INSERT, UPDATE, DELETE ON TABLES TO @venda@;

ALTER DEFAULT PRIVILEGES IN SCHEMA @esquema@ REVOKE UPDATE ON SEQUENCES FROM @venda@;

ALTER DEFAULT PRIVILEGES IN SCHEMA @esquema@ GRANT USAGE, SELECT ON SEQUENCES TO @venda@;

ALTER DEFAULT PRIVILEGES IN SCHEMA @esquema@ GRANT SELECT ON TABLES TO @leitura@, @envio@;


-- The structure's version, the company's own mark (a restore checks a backup is of this company by it), its
-- history of restores, the series held, the logins barred from holding them, the holders ended, the series each
-- login numbered in and which login is which sale point are the owner's to write.
DO $kv$
    DECLARE
        t text;
    BEGIN
        FOREACH t IN ARRAY ARRAY['estruturabd', 'marcabasedados', 'historicorestauros', 'serieretida', 'retencaovedada', 'retentorterminado', 'serienumerada', 'postologin'] LOOP
            IF to_regclass(quote_ident(current_schema()) || '.' || t) IS NOT NULL THEN
                EXECUTE format('REVOKE INSERT, UPDATE, DELETE ON %I.%I FROM @venda@', current_schema(), t);
            END IF;
        END LOOP;
    END
$kv$;


-- The answers of the tax authority that the sending tools write.
DO $kv$
    DECLARE
        t text;
    BEGIN
        FOREACH t IN ARRAY ARRAY['documentoenvio', 'documentoenvioe'] LOOP
            IF to_regclass(quote_ident(current_schema()) || '.' || t) IS NOT NULL THEN
                EXECUTE format('GRANT INSERT, UPDATE ON %I.%I TO @envio@', current_schema(), t);
            END IF;
        END LOOP;
    END
$kv$;

GRANT USAGE ON ALL SEQUENCES IN SCHEMA @esquema@ TO @envio@;
