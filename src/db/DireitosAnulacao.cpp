#include "db/DireitosOperadores.h"

#include "db/ConnectionString.h"
#include "db/DocumentosAssinados.h"

namespace db {

namespace {
// The columns whose change takes a movement away from its document as a deletion would: the
// quantities, amounts and accounts; what later work marks on them (valuation, settlement,
// reconciliation, links made afterwards) stays writable.
const QString kGuardadas = QStringLiteral(
    "CASE TG_TABLE_NAME WHEN 'movimento' THEN '{idproduto,qtinmov,qtoutmov,iddocqtmov,idlindocqtmov,idarmazemmov}'::text[] "
    "WHEN 'ccorrente' THEN '{iddocumento,identidade,valordebcc,valorcrecc,valordebccmd,valorcreccmd}'::text[] "
    "ELSE '{debmovconta,cremovconta,idmovconta}'::text[] END");
// The documents a row belongs to, read from its old form.
const QString kDocumentos = QStringLiteral(
    "CASE TG_TABLE_NAME WHEN 'movimento' THEN ARRAY[(o->>'iddocqtmov')::bigint, (o->>'iddocvalmov')::bigint] "
    "WHEN 'ccorrente' THEN ARRAY[(o->>'iddocumento')::bigint] "
    "ELSE ARRAY[(o->>'iddoctes')::bigint] || ARRAY(SELECT c.iddocumento::bigint FROM ccorrente c WHERE c.idcc = (o->>'idmovcc')::bigint) END");
// The current-account entries a row is or belongs to (a receipt is one with no sales document).
const QString kEntradas = QStringLiteral(
    "CASE TG_TABLE_NAME WHEN 'ccorrente' THEN ARRAY[(o->>'idcc')::bigint] WHEN 'movimentocontab' THEN ARRAY[(o->>'idmovcc')::bigint] "
    "ELSE '{}'::bigint[] END");
// A receipt's annulment is its state: taking it to or from annulled counts as its amounts do.
const QString kEstadoRecibo = QStringLiteral(
    "TG_TABLE_NAME = 'ccorrente' AND (o->>'situacaocc') IS DISTINCT FROM (v->>'situacaocc') "
    "AND -2 IN (coalesce((o->>'situacaocc')::integer, 0), coalesce((v->>'situacaocc')::integer, 0))");
} // namespace

QStringList sqlAnulacaoAssinados(const QString& esquema, const PapeisEmpresa& p)
{
    const QString dono = QStringLiteral("LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp");
    return QStringList{
        // At commit: a leave taken is a document annulled in the same unit, or nothing of the
        // unit is kept (reversals without the state are never written).
        QStringLiteral("CREATE OR REPLACE FUNCTION %1.kv_anulacao_fim() RETURNS trigger %2 AS $kv$ BEGIN "
                       "IF NEW.recibo AND NOT EXISTS (SELECT 1 FROM %1.ccorrente c WHERE c.idcc = NEW.documento AND c.situacaocc = -2) THEN "
                       "RAISE EXCEPTION USING MESSAGE = 'Recibo assinado: os estornos só se gravam com a anulação do recibo, no mesmo passo.'; "
                       "END IF; "
                       "IF NOT NEW.recibo AND NOT EXISTS (SELECT 1 FROM %1.documento d WHERE d.iddocumento = NEW.documento AND d.facturado = 2) THEN "
                       "RAISE EXCEPTION USING MESSAGE = 'Documento assinado: os estornos só se gravam com a anulação do documento, no mesmo passo.'; "
                       "END IF; RETURN NULL; END $kv$")
            .arg(esquema, dono),
        // This session's leaves, in a table of the owner's in its own temporary schema (as the
        // login's challenges: none but the owner's functions writes it, and one the session made
        // itself under that name is refused).
        QStringLiteral("CREATE OR REPLACE FUNCTION %1.kv_anulacoes() RETURNS void LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $kv$ BEGIN "
                       "IF to_regclass('pg_temp.kv_anulacoes') IS NULL THEN "
                       "CREATE TEMP TABLE kv_anulacoes (documento bigint NOT NULL, recibo boolean NOT NULL, transaccao bigint NOT NULL, "
                       "operador text NOT NULL, PRIMARY KEY (documento, recibo)); "
                       "CREATE CONSTRAINT TRIGGER kv_anulacao_fim AFTER INSERT ON pg_temp.kv_anulacoes DEFERRABLE INITIALLY DEFERRED "
                       "FOR EACH ROW EXECUTE FUNCTION %1.kv_anulacao_fim(); END IF; "
                       "IF NOT EXISTS (SELECT 1 FROM pg_class c WHERE c.oid = to_regclass('pg_temp.kv_anulacoes') AND c.relkind = 'r' "
                       "AND c.relnamespace = pg_my_temp_schema() AND c.relowner = (SELECT r.oid FROM pg_roles r WHERE r.rolname = current_user)) THEN "
                       "RAISE EXCEPTION 'As anulações desta sessão não são do servidor'; END IF; END $kv$")
            .arg(esquema),
        // The leave to reverse and annul one signed document (recibo: current-account entry) in
        // this transaction, given with the acting operator's answer to this session's challenge,
        // judged as a login (a wrong one counts a failure): 1 given, 0 no such document, -1 the
        // answer refused.
        QStringLiteral("CREATE OR REPLACE FUNCTION %1.kv_anulacao_autoriza(doc bigint, rec boolean, codigo text, prova text, posto text) "
                       "RETURNS integer %2 AS $kv$ BEGIN "
                       "IF NOT rec AND NOT EXISTS (SELECT 1 FROM %1.documento d WHERE d.iddocumento = doc) THEN RETURN 0; END IF; "
                       "IF rec AND NOT EXISTS (SELECT 1 FROM %1.ccorrente c WHERE c.idcc = doc AND c.iddocumento = 0) THEN RETURN 0; END IF; "
                       "IF %1.kv_operador_julga(codigo, prova, posto) <> 0 THEN RETURN -1; END IF; "
                       "PERFORM %1.kv_anulacoes(); "
                       "DELETE FROM pg_temp.kv_anulacoes a WHERE a.documento = doc AND a.recibo = rec; "
                       "INSERT INTO pg_temp.kv_anulacoes VALUES (doc, rec, txid_current(), upper(btrim(codigo))); "
                       "RETURN 1; END $kv$")
            .arg(esquema, dono),
        QStringLiteral("CREATE OR REPLACE FUNCTION %1.kv_anulacao_permitida(doc bigint, rec boolean) RETURNS boolean %2 AS $kv$ BEGIN "
                       "IF to_regclass('pg_temp.kv_anulacoes') IS NULL THEN RETURN false; END IF; "
                       "PERFORM %1.kv_anulacoes(); "
                       "RETURN EXISTS (SELECT 1 FROM pg_temp.kv_anulacoes a WHERE a.documento = doc AND a.recibo = rec "
                       "AND a.transaccao = txid_current()); END $kv$")
            .arg(esquema, dono),
        QStringLiteral("CREATE OR REPLACE FUNCTION %1.kv_assinado_autoriza(doc bigint, codigo text, prova text, posto text DEFAULT '') "
                       "RETURNS integer %2 AS $kv$ SELECT %1.kv_anulacao_autoriza(doc, false, codigo, prova, posto) $kv$")
            .arg(esquema, QStringLiteral("LANGUAGE sql SECURITY DEFINER SET search_path = pg_catalog, pg_temp")),
        QStringLiteral("CREATE OR REPLACE FUNCTION %1.kv_recibo_autoriza(cc bigint, codigo text, prova text, posto text DEFAULT '') "
                       "RETURNS integer %2 AS $kv$ SELECT %1.kv_anulacao_autoriza(cc, true, codigo, prova, posto) $kv$")
            .arg(esquema, QStringLiteral("LANGUAGE sql SECURITY DEFINER SET search_path = pg_catalog, pg_temp")),
        QStringLiteral("CREATE OR REPLACE FUNCTION %1.kv_assinado_permitido(doc bigint) RETURNS boolean %2 AS $kv$ "
                       "SELECT %1.kv_anulacao_permitida(doc, false) $kv$")
            .arg(esquema, QStringLiteral("LANGUAGE sql SECURITY DEFINER SET search_path = pg_catalog, pg_temp")),
        // A signed document's stock movements, current-account entries and till movements are
        // neither deleted nor changed in what they count by a company login, but under the
        // leave of its annulment (the owner's own work, a restore's, may).
        (QStringLiteral("CREATE OR REPLACE FUNCTION %1.kv_estornos() RETURNS trigger LANGUAGE plpgsql SET search_path = %1, pg_catalog, pg_temp AS $kv$ "
                       "DECLARE o jsonb := to_jsonb(OLD); v jsonb; d bigint; n text; BEGIN "
                       "IF pg_has_role(current_user, (SELECT c.relowner FROM pg_class c WHERE c.oid = TG_RELID), 'MEMBER') THEN "
                       "RETURN CASE WHEN TG_OP = 'DELETE' THEN OLD ELSE NEW END; END IF; "
                       "IF TG_OP = 'UPDATE' THEN v := to_jsonb(NEW); "
                       "IF NOT EXISTS (SELECT 1 FROM unnest(%2) c WHERE o -> c IS DISTINCT FROM v -> c) AND NOT (%4) THEN RETURN NEW; END IF; END IF; "
                       "FOR d, n IN SELECT x.iddocumento, x.saft_txtno::text FROM %1.documento x WHERE x.iddocumento = ANY (%3) "
                       "AND ") + sqlAssinado(Engine::PostgreSQL, QStringLiteral("x")) + QStringLiteral(" LOOP "
                       "IF NOT %1.kv_assinado_permitido(d) THEN RAISE EXCEPTION USING MESSAGE = 'Documento ' || coalesce(nullif(btrim(n), '') || ' ', '') "
                       "|| 'assinado: os seus movimentos só são estornados pela anulação do programa.'; END IF; END LOOP; "
                       "FOR d, n IN SELECT x.idcc, x.saft_txtno::text FROM %1.ccorrente x WHERE x.idcc = ANY (%5) AND x.iddocumento = 0 "
                       "AND (") + sqlAssinado(Engine::PostgreSQL, QStringLiteral("x")) + QStringLiteral(" OR btrim(coalesce(x.atcud::text, '')) <> '') LOOP "
                       "IF NOT %1.kv_anulacao_permitida(d, true) THEN RAISE EXCEPTION USING MESSAGE = 'Documento ' || coalesce(nullif(btrim(n), '') || ' ', '') "
                       "|| CASE TG_TABLE_NAME WHEN 'ccorrente' THEN 'assinado: só é anulado pela anulação do programa, depois dos seus estornos.' "
                       "ELSE 'assinado: os seus movimentos só são estornados pela anulação do programa.' END; END IF; END LOOP; "
                       "RETURN CASE WHEN TG_OP = 'DELETE' THEN OLD ELSE NEW END; END $kv$"))
            .arg(esquema, kGuardadas, kDocumentos, kEstadoRecibo, kEntradas),
        QStringLiteral("DO $kv$ DECLARE t text; BEGIN FOREACH t IN ARRAY ARRAY['movimento', 'ccorrente', 'movimentocontab'] LOOP "
                       "IF to_regclass('%1.' || t) IS NOT NULL THEN "
                       "EXECUTE format('DROP TRIGGER IF EXISTS kv_estornos ON %1.%I', t); "
                       "EXECUTE format('CREATE TRIGGER kv_estornos BEFORE UPDATE OR DELETE ON %1.%I FOR EACH ROW EXECUTE FUNCTION %1.kv_estornos()', t); "
                       "END IF; END LOOP; END $kv$")
            .arg(esquema),
        QStringLiteral("REVOKE ALL ON FUNCTION %1.kv_anulacoes(), %1.kv_anulacao_fim(), %1.kv_anulacao_autoriza(bigint, boolean, text, text, text) "
                       "FROM PUBLIC")
            .arg(esquema),
    } + sqlSoExecutam(QStringLiteral("%1.kv_assinado_autoriza(bigint, text, text, text), %1.kv_recibo_autoriza(bigint, text, text, text), "
                                     "%1.kv_assinado_permitido(bigint), %1.kv_anulacao_permitida(bigint, boolean)")
                          .arg(esquema),
                      {p.venda});
}

} // namespace db
