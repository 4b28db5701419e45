-- A series' validation code is written by the owner's kv_serie_codigo alone (DireitosOperadores.h).

-- The older form took any company login's word for the code.
DROP FUNCTION IF EXISTS @esquema@.kv_serie_codigo(bigint, text);


-- The one writer, for the owner or a supervisor whose answer the server judged before (the leave it gave,
-- spent here) and whose level the owner's start told it. Two series given codes at once wait for each other,
-- so both never take the same one. The form before the seal was written with the code.
DROP FUNCTION IF EXISTS @esquema@.kv_serie_codigo(bigint, text, text, text, text);


-- The seal the program made over the series' name, type, code and state comes with the code, so no company
-- login writes the seal's column itself.
CREATE OR REPLACE FUNCTION @esquema@.kv_serie_codigo(tipo bigint, codigo text, actor text, prova text, posto text DEFAULT '', selo text DEFAULT NULL) RETURNS text LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $kv$
    DECLARE
        cod text := upper(btrim(coalesce(codigo, '')));
        s record;
        o record;
        q record;
    BEGIN
        @supervisor_ou_dono(acto => 'o código de validação da AT de uma série só é escrito', acto_maiuscula => 'O código de validação da AT de uma série só é escrito')@
        IF cod !~ '^[A-Z0-9]{@codigo_at_minimo@,@codigo_at_maximo@}$' THEN
            RETURN format('O código de validação da AT tem de @codigo_at_minimo@ a @codigo_at_maximo@ letras e algarismos: %s não serve.', coalesce(btrim(codigo), ''));
        END IF;
        -- Without the program's seal for it the series would read corrupted to every till: nothing is
        -- written.
        IF coalesce(btrim(selo), '') = '' THEN
            RETURN 'O código de validação da AT de uma série só é escrito com o selo que o programa lhe faz: dê-o no ecrã das séries do programa (Configurar Empresa, separador Séries).';
        END IF;
        PERFORM pg_advisory_xact_lock(hashtext('kv_serie_codigo'));
        SELECT btrim(x.codtipodoc::text) AS t, btrim(coalesce(x.serietipodoc::text, '')) AS n, coalesce(x.numultdoc, 0) AS u, upper(btrim(coalesce(x.atserietipodoc::text, ''))) AS a INTO s FROM @esquema@.tipodocumento x WHERE x.idtipodoc = tipo FOR UPDATE;
        IF NOT FOUND THEN
            RETURN format('O tipo de documento %s não existe.', tipo);
        END IF;
        SELECT btrim(x.codtipodoc::text) AS t, btrim(coalesce(x.serietipodoc::text, '')) AS n INTO o FROM @esquema@.tipodocumento x WHERE upper(btrim(coalesce(x.atserietipodoc::text, ''))) = cod AND x.idtipodoc <> tipo ORDER BY x.idtipodoc LIMIT 1;
        IF FOUND THEN
            RETURN format('O código de validação %s já é o da série %s %s: cada série tem o seu, dado pela AT quando a série lá é comunicada.', cod, o.t, o.n);
        END IF;
        -- A series that numbered keeps its code: by its counter, or by a document of it (a counter put back).
        IF s.a <> '' AND s.a <> cod AND (s.u > 0 OR EXISTS (SELECT 1 FROM @esquema@.documento d WHERE d.idtipodoc = tipo)) THEN
            RETURN format('A série %s %s já numerou documentos com o código de validação %s: o código não se muda.', s.t, s.n, s.a);
        END IF;
        UPDATE @esquema@.tipodocumento SET atserietipodoc = cod, chavetipodoc = CASE WHEN s.u = 0 THEN btrim(selo) ELSE chavetipodoc END WHERE idtipodoc = tipo;
        RETURN '';
    END
$kv$;


-- Any other writer of the column, a company login's own statement, is refused by the server (the owner's own
-- work, a restore's, may).
CREATE OR REPLACE FUNCTION @esquema@.kv_serie_codigo_guarda() RETURNS trigger LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $kv$
    BEGIN
        IF pg_has_role(current_user, (SELECT c.relowner FROM pg_class c WHERE c.oid = TG_RELID), 'MEMBER') THEN
            RETURN NEW;
        END IF;
        RAISE EXCEPTION USING MESSAGE = 'O código de validação da AT de uma série só é escrito pelo programa, quando a série o recebe.';
    END
$kv$;

DO $kv$
    BEGIN
        IF to_regclass('@esquema@.tipodocumento') IS NOT NULL THEN
            DROP TRIGGER IF EXISTS kv_serie_codigo ON @esquema@.tipodocumento;
            DROP TRIGGER IF EXISTS kv_serie_codigo_novo ON @esquema@.tipodocumento;
            CREATE TRIGGER kv_serie_codigo BEFORE UPDATE ON @esquema@.tipodocumento FOR EACH ROW WHEN (NEW.atserietipodoc::text IS DISTINCT FROM OLD.atserietipodoc::text) EXECUTE FUNCTION @esquema@.kv_serie_codigo_guarda();
            CREATE TRIGGER kv_serie_codigo_novo BEFORE INSERT ON @esquema@.tipodocumento FOR EACH ROW WHEN (btrim(coalesce(NEW.atserietipodoc::text, '')) <> '') EXECUTE FUNCTION @esquema@.kv_serie_codigo_guarda();
        END IF;
    END
$kv$;

REVOKE ALL ON FUNCTION @esquema@.kv_serie_codigo_guarda() FROM PUBLIC;

REVOKE ALL ON FUNCTION @esquema@.kv_serie_codigo(bigint, text, text, text, text, text) FROM PUBLIC;

GRANT EXECUTE ON FUNCTION @esquema@.kv_serie_codigo(bigint, text, text, text, text, text) TO @venda@;
