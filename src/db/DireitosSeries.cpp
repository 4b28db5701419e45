#include "db/DireitosOperadores.h"

namespace db {

QString sqlSupervisorOuDono(const QString& esquema, const QString& acto)
{
    QString maiuscula = acto;
    if (!maiuscula.isEmpty()) maiuscula[0] = maiuscula[0].toUpper();
    // Inside an owner's function (SECURITY DEFINER): the caller, when not the owner, names a
    // supervisor whose answer the server judged before (the leave it gave, spent here) and whose
    // level the owner's start told it.
    return QStringLiteral(
               "IF NOT pg_has_role(session_user, current_user, 'MEMBER') THEN "
               "IF coalesce(btrim(actor), '') = '' THEN RETURN '%2 por um supervisor, com a sua senha, ou pelo dono da base de dados.'; END IF; "
               "IF %1.kv_operador_julga(actor, prova, posto) <> 0 THEN "
               "RETURN format('O servidor não confirmou a senha do supervisor %s: %3 por um supervisor (entre de novo com a sua senha) "
               "ou pelo dono da base de dados.', coalesce(btrim(actor), '')); END IF; "
               "SELECT x.idusr, x.nivelusr::text AS n INTO q FROM %1.users x WHERE upper(btrim(x.codusr::text)) = upper(btrim(actor)) "
               "ORDER BY x.idusr LIMIT 1; "
               "IF coalesce(%1.kv_operador_nivel(q.idusr::integer, q.n), 0) / 100 <> 1 THEN "
               "RETURN format('O operador %s não é supervisor para o servidor: %3 por um supervisor ou pelo dono da base de dados "
               "(um supervisor novo conta depois do arranque do dono).', upper(btrim(actor))); END IF; END IF; ")
        .arg(esquema, maiuscula, acto);
}

QStringList sqlCodigoSerie(const QString& esquema, const PapeisEmpresa& p)
{
    const QString forma = QStringLiteral("^[A-Z0-9]{%1,%2}$").arg(kCodigoATMinimo).arg(kCodigoATMaximo);
    return QStringList{
        // The older form took any company login's word for the code.
        QStringLiteral("DROP FUNCTION IF EXISTS %1.kv_serie_codigo(bigint, text)").arg(esquema),
        // The one writer, for the owner or a supervisor whose answer the server judged before
        // (the leave it gave, spent here) and whose level
        // the owner's start told it. Two series given codes at once wait for each other, so
        // both never take the same one.
        // The form before the seal was written with the code.
        QStringLiteral("DROP FUNCTION IF EXISTS %1.kv_serie_codigo(bigint, text, text, text, text)").arg(esquema),
        // The seal the program made over the series' name, type, code and state comes with the
        // code, so no company login writes the seal's column itself.
        (QStringLiteral("CREATE OR REPLACE FUNCTION %1.kv_serie_codigo(tipo bigint, codigo text, actor text, prova text, posto text DEFAULT '', "
                       "selo text DEFAULT NULL) "
                       "RETURNS text LANGUAGE plpgsql SECURITY DEFINER "
                       "SET search_path = pg_catalog, pg_temp AS $kv$ DECLARE cod text := upper(btrim(coalesce(codigo, ''))); s record; o record; "
                       "q record; BEGIN ")
            + sqlSupervisorOuDono(esquema, QStringLiteral("o código de validação da AT de uma série só é escrito"))
            + QStringLiteral(
                       "IF cod !~ '%2' THEN RETURN format('O código de validação da AT tem de %3 a %4 letras e algarismos: %s não serve.', "
                       "coalesce(btrim(codigo), '')); END IF; "
                       // Without the program's seal for it the series would read corrupted to every
                       // till: nothing is written.
                       "IF coalesce(btrim(selo), '') = '' THEN RETURN 'O código de validação da AT de uma série só é escrito com o selo que o "
                       "programa lhe faz: dê-o no ecrã das séries do programa (Configurar Empresa, separador Séries).'; END IF; "
                       "PERFORM pg_advisory_xact_lock(hashtext('kv_serie_codigo')); "
                       "SELECT btrim(x.codtipodoc::text) AS t, btrim(coalesce(x.serietipodoc::text, '')) AS n, coalesce(x.numultdoc, 0) AS u, "
                       "upper(btrim(coalesce(x.atserietipodoc::text, ''))) AS a INTO s FROM %1.tipodocumento x WHERE x.idtipodoc = tipo FOR UPDATE; "
                       "IF NOT FOUND THEN RETURN format('O tipo de documento %s não existe.', tipo); END IF; "
                       "SELECT btrim(x.codtipodoc::text) AS t, btrim(coalesce(x.serietipodoc::text, '')) AS n INTO o FROM %1.tipodocumento x "
                       "WHERE upper(btrim(coalesce(x.atserietipodoc::text, ''))) = cod AND x.idtipodoc <> tipo ORDER BY x.idtipodoc LIMIT 1; "
                       "IF FOUND THEN RETURN format('O código de validação %s já é o da série %s %s: cada série tem o seu, "
                       "dado pela AT quando a série lá é comunicada.', cod, o.t, o.n); END IF; "
                       // A series that numbered keeps its code: by its counter, or by a document of it (a counter put back).
                       "IF s.a <> '' AND s.a <> cod AND (s.u > 0 OR EXISTS (SELECT 1 FROM %1.documento d WHERE d.idtipodoc = tipo)) THEN RETURN format('A série %s %s já numerou documentos com o "
                       "código de validação %s: o código não se muda.', s.t, s.n, s.a); END IF; "
                       "UPDATE %1.tipodocumento SET atserietipodoc = cod, chavetipodoc = CASE WHEN s.u = 0 THEN btrim(selo) ELSE chavetipodoc END WHERE idtipodoc = tipo; "
                       "RETURN ''; END $kv$"))
            .arg(esquema, forma)
            .arg(kCodigoATMinimo)
            .arg(kCodigoATMaximo),
        // Any other writer of the column, a company login's own statement, is refused by the
        // server (the owner's own work, a restore's, may).
        QStringLiteral("CREATE OR REPLACE FUNCTION %1.kv_serie_codigo_guarda() RETURNS trigger LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $kv$ BEGIN "
                       "IF pg_has_role(current_user, (SELECT c.relowner FROM pg_class c WHERE c.oid = TG_RELID), 'MEMBER') THEN RETURN NEW; END IF; "
                       "RAISE EXCEPTION USING MESSAGE = 'O código de validação da AT de uma série só é escrito pelo programa, quando a série o recebe.'; END $kv$")
            .arg(esquema),
        QStringLiteral("DO $kv$ BEGIN IF to_regclass('%1.tipodocumento') IS NOT NULL THEN "
                       "DROP TRIGGER IF EXISTS kv_serie_codigo ON %1.tipodocumento; "
                       "DROP TRIGGER IF EXISTS kv_serie_codigo_novo ON %1.tipodocumento; "
                       "CREATE TRIGGER kv_serie_codigo BEFORE UPDATE ON %1.tipodocumento FOR EACH ROW "
                       "WHEN (NEW.atserietipodoc::text IS DISTINCT FROM OLD.atserietipodoc::text) EXECUTE FUNCTION %1.kv_serie_codigo_guarda(); "
                       "CREATE TRIGGER kv_serie_codigo_novo BEFORE INSERT ON %1.tipodocumento FOR EACH ROW "
                       "WHEN (btrim(coalesce(NEW.atserietipodoc::text, '')) <> '') EXECUTE FUNCTION %1.kv_serie_codigo_guarda(); END IF; END $kv$")
            .arg(esquema),
        QStringLiteral("REVOKE ALL ON FUNCTION %1.kv_serie_codigo_guarda() FROM PUBLIC").arg(esquema),
    } + sqlSoExecutam(QStringLiteral("%1.kv_serie_codigo(bigint, text, text, text, text, text)").arg(esquema), {p.venda});
}

} // namespace db
