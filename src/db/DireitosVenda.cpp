#include "db/DireitosOperadores.h"

namespace db {

namespace {
// Whether the statement's role is the owner's (inside a trigger: the table's owner).
const QString kDono = QStringLiteral("pg_has_role(current_user, (SELECT c.relowner FROM pg_class c WHERE c.oid = TG_RELID), 'MEMBER')");
// The series as the messages name it (OLD's code and series).
const QString kNomeSerie = QStringLiteral("btrim(coalesce(OLD.codtipodoc::text, '')) || coalesce(' ' || nullif(btrim(OLD.serietipodoc::text), ''), '')");
// The state of a series closed for every sale point.
constexpr int kSerieFechadaVenda = 9;
// The state a new series is made with (0: not yet registered).
constexpr int kSerieAberta = 1;
} // namespace

QStringList sqlGuardaSeries(const QString& esquema, const PapeisEmpresa& p)
{
    return QStringList{
        // A sale point's login writes nothing of a series' state, seal or name (once it
        // numbered), and moves its counter only as the numbering does: one up. The owner's
        // functions write the rest.
        QStringLiteral("CREATE OR REPLACE FUNCTION %1.kv_serie_guarda() RETURNS trigger LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $kv$ "
                       "DECLARE s text; BEGIN IF %2 THEN RETURN NEW; END IF; "
                       // A new series as the program makes one: no number yet, open (or not yet
                       // registered, as the owner's set-up leaves one without its code), its seal
                       // written afterwards with its AT code.
                       "IF TG_OP = 'INSERT' THEN s := btrim(coalesce(NEW.codtipodoc::text, '')) || coalesce(' ' || nullif(btrim(NEW.serietipodoc::text), ''), ''); "
                       "IF coalesce(NEW.numultdoc, 0) <> 0 THEN RAISE EXCEPTION USING MESSAGE = format('O contador da série %s só avança pela numeração "
                       "de um documento: uma série nova começa sem documentos.', s); END IF; "
                       "IF coalesce(NEW.stserietipodoc, 0) NOT IN (0, %5) THEN RAISE EXCEPTION USING MESSAGE = format('Uma série nova é criada aberta ou por registar: o estado "
                       "da série %s só é mudado pelo programa.', s); END IF; "
                       "IF coalesce(NEW.chavetipodoc::text, '') <> '' THEN RAISE EXCEPTION USING MESSAGE = format('O selo da série %s só "
                       "é escrito pelo programa, com o código de validação da AT da série.', s); END IF; RETURN NEW; END IF; "
                       "s := %3; "
                       "IF NEW.stserietipodoc IS DISTINCT FROM OLD.stserietipodoc THEN RAISE EXCEPTION USING MESSAGE = format('O estado da série %s só "
                       "é mudado pelo programa: uma série fecha-se por um restauro, ou ao criar a série que a substitui, com a senha de um supervisor.', s); END IF; "
                       "IF NEW.chavetipodoc::text IS DISTINCT FROM OLD.chavetipodoc::text THEN RAISE EXCEPTION USING MESSAGE = format('O selo da série %s só "
                       "é escrito pelo programa, com o código de validação da AT da série.', s); END IF; "
                       "IF (coalesce(OLD.numultdoc, 0) > 0 OR OLD.stserietipodoc = %4) AND (NEW.idtipodoc, NEW.codtipodoc::text, NEW.serietipodoc::text, "
                       "NEW.safttipodoc) IS DISTINCT FROM (OLD.idtipodoc, OLD.codtipodoc::text, OLD.serietipodoc::text, OLD.safttipodoc) THEN "
                       "RAISE EXCEPTION USING MESSAGE = format('A série %s já numerou documentos: o seu nome e o seu tipo não se mudam (para outro, crie uma série nova).', s); END IF; "
                       "IF NEW.numultdoc IS DISTINCT FROM OLD.numultdoc AND NEW.numultdoc IS DISTINCT FROM OLD.numultdoc + 1 THEN "
                       "RAISE EXCEPTION USING MESSAGE = format('O contador da série %s só avança pela numeração de um documento, um número de cada vez (último número %s).', "
                       "s, coalesce(OLD.numultdoc, 0)); END IF; "
                       "RETURN NEW; END $kv$")
            .arg(esquema, kDono, kNomeSerie)
            .arg(kSerieFechadaVenda)
            .arg(kSerieAberta),
        QStringLiteral("REVOKE ALL ON FUNCTION %1.kv_serie_guarda() FROM PUBLIC").arg(esquema),
        // The one up a sale point's login may move the counter holds only with the document it
        // numbered: at commit a stored document (a sale's header or a receipt's entry) has the
        // number, or the counter stays where it was. Else a counter moved by hand leaves every
        // till looking for a previous document that never was.
        QStringLiteral("CREATE OR REPLACE FUNCTION %1.kv_serie_numerada() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $kv$ "
                       "BEGIN IF coalesce(NEW.numultdoc, 0) <= 0 "
                       "OR EXISTS (SELECT 1 FROM %1.documento d WHERE d.idtipodoc = NEW.idtipodoc AND d.numdocumento = NEW.numultdoc) "
                       "OR EXISTS (SELECT 1 FROM %1.ccorrente c WHERE c.idtipodoccc = NEW.idtipodoc AND c.numdoccc = NEW.numultdoc) THEN RETURN NULL; END IF; "
                       "RAISE EXCEPTION USING MESSAGE = format('O contador da série %s só avança pela numeração de um documento: nenhum documento guardado "
                       "tem o número %s, e o contador fica no último documento da série.', "
                       "btrim(coalesce(NEW.codtipodoc::text, '')) || coalesce(' ' || nullif(btrim(NEW.serietipodoc::text), ''), ''), NEW.numultdoc); END $kv$")
            .arg(esquema),
        QStringLiteral("REVOKE ALL ON FUNCTION %1.kv_serie_numerada() FROM PUBLIC").arg(esquema),
        // The owner's own moves (a restore's) are not queued: a constraint trigger's condition is
        // judged at the update, its function only at commit. Judged by the session's login, as the
        // numbering moves the counter inside the owner's function; the close (kv_serie_fecha,
        // the state changing with it) judges its own cause.
        QStringLiteral("DO $kv$ DECLARE o oid; BEGIN IF to_regclass('%1.tipodocumento') IS NOT NULL AND to_regclass('%1.documento') IS NOT NULL THEN "
                       "DROP TRIGGER IF EXISTS kv_serie_guarda ON %1.tipodocumento; "
                       "CREATE TRIGGER kv_serie_guarda BEFORE INSERT OR UPDATE ON %1.tipodocumento FOR EACH ROW EXECUTE FUNCTION %1.kv_serie_guarda(); "
                       "DROP TRIGGER IF EXISTS kv_serie_numerada ON %1.tipodocumento; "
                       "IF to_regclass('%1.ccorrente') IS NOT NULL THEN "
                       "SELECT c.relowner INTO o FROM pg_class c WHERE c.oid = to_regclass('%1.tipodocumento'); "
                       "EXECUTE format('CREATE CONSTRAINT TRIGGER kv_serie_numerada AFTER UPDATE ON %1.tipodocumento DEFERRABLE INITIALLY DEFERRED FOR EACH ROW "
                       "WHEN (NEW.numultdoc IS DISTINCT FROM OLD.numultdoc AND NEW.stserietipodoc IS NOT DISTINCT FROM OLD.stserietipodoc AND NOT pg_has_role(session_user, %s::oid, ''MEMBER'')) "
                       "EXECUTE FUNCTION %1.kv_serie_numerada()', o); END IF; END IF; END $kv$")
            .arg(esquema),
        // A series closed for every sale point by the owner or by a supervisor's word (the
        // series a new one replaces), its counter to the highest number printed in it (a
        // hold's finding included), its hold gone with it. On a sale point's word alone (numbers
        // it printed that the database lost) the series is held, not closed: every till refuses
        // it until a supervisor lifts the hold or replaces it. '' when closed or held (or it
        // was), else why not.
        (QStringLiteral("CREATE OR REPLACE FUNCTION %1.kv_serie_fecha(tipo bigint, ultimo bigint, actor text, prova text, posto text DEFAULT '') "
                        "RETURNS text LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $kv$ DECLARE q record; s record; BEGIN ")
         // A supervisor named is judged.
         + QStringLiteral("IF coalesce(btrim(actor), '') <> '' THEN ")
         + sqlSupervisorOuDono(esquema, QStringLiteral("uma série só é fechada para todos os postos"))
         // With none, a sale point's login holds only where the server sees nothing against
         // its finding: numbers it printed that the database lost lie above the database's
         // last, none of them stored; at the last itself (the register put back, a record that
         // took no write, numbers issued again) the finding is the program's alone. A number
         // below the last, or one the database holds above it, is no finding.
         + QStringLiteral("ELSIF NOT pg_has_role(session_user, current_user, 'MEMBER') THEN "
                          "SELECT btrim(coalesce(x.codtipodoc::text, '')) || coalesce(' ' || nullif(btrim(x.serietipodoc::text), ''), '') AS n, "
                          "coalesce(x.numultdoc, 0) AS u, coalesce(x.stserietipodoc, 0) AS e INTO s FROM %1.tipodocumento x WHERE x.idtipodoc = tipo FOR UPDATE; "
                          "IF NOT FOUND THEN RETURN format('O tipo de documento %s não existe.', tipo); END IF; "
                          "IF s.e = %2 THEN RETURN ''; END IF; "
                          "IF coalesce(ultimo, 0) < greatest(s.u, 1) THEN RETURN format('A série %s não foi retida: sem supervisor, um posto só a retém pelos "
                          "números que imprimiu e a base de dados perdeu, que não estão abaixo do seu último (%s), e %s está abaixo dele. Uma série é fechada para todos os "
                          "postos por um supervisor, com a sua senha (ao criar a série que a substitui), ou pelo dono da base de dados.', s.n, s.u, "
                          "coalesce(ultimo, 0)); END IF; "
                          "IF EXISTS (SELECT 1 FROM %1.documento d WHERE d.idtipodoc = tipo AND d.numdocumento > s.u AND d.numdocumento <= ultimo) "
                          "OR EXISTS (SELECT 1 FROM %1.ccorrente c WHERE c.idtipodoccc = tipo AND c.numdoccc > s.u AND c.numdoccc <= ultimo) THEN "
                          "RETURN format('A série %s não foi retida: a base de dados tem documentos dela acima do seu último número (%s), e não perdeu os "
                          "números até %s. Uma série é fechada para todos os postos por um supervisor, com a sua senha (ao criar a série que a substitui), "
                          "ou pelo dono da base de dados.', s.n, s.u, ultimo); END IF; "
                          // The first finding stands: who found it, when, at what.
                          "INSERT INTO %1.serieretida (idtipodoc, postoretida, ultimoretida, contadorretida, dataretida) "
                          "SELECT tipo, left(coalesce(btrim(posto), ''), 250), ultimo, s.u, to_char(clock_timestamp(), 'YYYY-MM-DD HH24:MI:SS') "
                          "WHERE NOT EXISTS (SELECT 1 FROM %1.serieretida r WHERE r.idtipodoc = tipo); RETURN ''; ")
         + QStringLiteral("END IF; ")
         + QStringLiteral("UPDATE %1.tipodocumento SET stserietipodoc = %2, numultdoc = greatest(coalesce(numultdoc, 0), coalesce(ultimo, 0), "
                          "coalesce((SELECT max(r.ultimoretida) FROM %1.serieretida r WHERE r.idtipodoc = tipo), 0)) "
                          "WHERE idtipodoc = tipo AND coalesce(stserietipodoc, 0) <> %2; "
                          "IF NOT FOUND AND NOT EXISTS (SELECT 1 FROM %1.tipodocumento WHERE idtipodoc = tipo) THEN "
                          "RETURN format('O tipo de documento %s não existe.', tipo); END IF; "
                          "DELETE FROM %1.serieretida WHERE idtipodoc = tipo; RETURN ''; END $kv$"))
            .arg(esquema)
            .arg(kSerieFechadaVenda),
        // A held series freed, by the owner or a supervisor whose answer the server judged: the
        // finding was wrong. A closed series stays closed. '' when freed, else why not.
        (QStringLiteral("CREATE OR REPLACE FUNCTION %1.kv_serie_liberta(tipo bigint, actor text, prova text, posto text DEFAULT '') "
                        "RETURNS text LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $kv$ DECLARE q record; s record; BEGIN ")
         + sqlSupervisorOuDono(esquema, QStringLiteral("a retenção de uma série só é levantada"))
         // Locked as the numbering locks it: a sale and the lift one after the other.
         + QStringLiteral("SELECT btrim(coalesce(x.codtipodoc::text, '')) || coalesce(' ' || nullif(btrim(x.serietipodoc::text), ''), '') AS n, "
                          "coalesce(x.stserietipodoc, 0) AS e INTO s FROM %1.tipodocumento x WHERE x.idtipodoc = tipo FOR UPDATE; "
                          "IF NOT FOUND THEN RETURN format('O tipo de documento %s não existe.', tipo); END IF; "
                          "IF s.e = %2 THEN RETURN format('A série %s está fechada: não pode ser reaberta.', s.n); END IF; "
                          "DELETE FROM %1.serieretida WHERE idtipodoc = tipo; "
                          "IF NOT FOUND THEN RETURN format('A série %s não está retida.', s.n); END IF; RETURN ''; END $kv$"))
            .arg(esquema)
            .arg(kSerieFechadaVenda),
    } + sqlSoExecutam(QStringLiteral("%1.kv_serie_fecha(bigint, bigint, text, text, text), %1.kv_serie_liberta(bigint, text, text, text)").arg(esquema), {p.venda});
}

QString sqlLimiteLigacoes(const PapeisEmpresa& p)
{
    // The server's connections a login may take, shared among the company's sale logins, with
    // room kept for the owner (and the server's reserved ones): no till's login, from its own
    // program or from psql, fills the server for the others. A login the owner may not change
    // (or that another session changes at the same time) is told, not failed on.
    return QStringLiteral("DO $kv$ DECLARE r record; n integer; l integer; BEGIN "
                          "SELECT count(*) INTO n FROM pg_roles g WHERE g.rolcanlogin AND NOT g.rolsuper AND NOT g.rolcreaterole AND g.rolname <> current_user "
                          "AND pg_has_role(g.oid, '%1', 'MEMBER') AND left(g.rolname, %3) <> '%2' AND left(g.rolname, %5) <> '%4'; "
                          "l := greatest((current_setting('max_connections')::integer - current_setting('superuser_reserved_connections')::integer - %6) "
                          "/ greatest(n, 1), 1); "
                          "FOR r IN SELECT g.rolname FROM pg_roles g WHERE g.rolcanlogin AND NOT g.rolsuper AND NOT g.rolcreaterole AND g.rolname <> current_user "
                          "AND pg_has_role(g.oid, '%1', 'MEMBER') AND left(g.rolname, %3) <> '%2' AND left(g.rolname, %5) <> '%4' AND g.rolconnlimit <> l LOOP "
                          "BEGIN EXECUTE format('ALTER ROLE %I CONNECTION LIMIT %s', r.rolname, l); "
                          "EXCEPTION WHEN OTHERS THEN RAISE WARNING 'O limite de ligações de % não foi posto: %', r.rolname, SQLERRM; END; "
                          "END LOOP; END $kv$")
        .arg(p.venda, p.corrida)
        .arg(p.corrida.size())
        .arg(p.sql)
        .arg(p.sql.size())
        .arg(kFolgaDono);
}

QStringList sqlGuardaLinhasVenda(const QString& esquema)
{
    return {
        // The company's identity, as its series were registered with, is the owner's to write
        // (the sale points write the rest of the company's card, as its screen does; its row is
        // never deleted); the settings' row keeps its number and is never deleted, and its cost
        // prices' lock date is one already passed; no screen of a sale point changes or deletes a
        // VAT rate; a session is never deleted.
        QStringLiteral("CREATE OR REPLACE FUNCTION %1.kv_linhas_dono() RETURNS trigger LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $kv$ "
                       "BEGIN IF %2 THEN RETURN CASE WHEN TG_OP = 'DELETE' THEN OLD ELSE NEW END; END IF; "
                       "IF TG_TABLE_NAME = 'config' THEN "
                       "IF TG_OP = 'DELETE' THEN RAISE EXCEPTION USING MESSAGE = 'Os dados da empresa não se apagam.'; END IF; "
                       // The company's card is made with the company, by the owner: a second row
                       // could be the one read as the issuer.
                       "IF TG_OP = 'INSERT' THEN RAISE EXCEPTION USING MESSAGE = 'Os dados da empresa são criados com a empresa, pelo dono da base de dados: "
                       "não se acrescentam outros.'; END IF; "
                       "IF (NEW.nomeempresa::text, NEW.numctrempresa::text, NEW.id) IS DISTINCT FROM (OLD.nomeempresa::text, OLD.numctrempresa::text, OLD.id) THEN "
                       "RAISE EXCEPTION USING MESSAGE = 'O nome e o número de contribuinte da empresa, com que as suas séries foram comunicadas, só são "
                       "escritos pelo dono da base de dados.'; END IF; "
                       // Their copies the outside tax tools read: the sale point writes them
                       // from the company's card, nothing else.
                       "IF (NEW.empresa::text IS DISTINCT FROM OLD.empresa::text AND coalesce(NEW.empresa::text, '') <> btrim(coalesce(NEW.nomeempresa::text, ''))) "
                       "OR (NEW.nif::text IS DISTINCT FROM OLD.nif::text AND coalesce(NEW.nif::text, '') <> btrim(coalesce(NEW.numctrempresa::text, ''))) THEN "
                       "RAISE EXCEPTION USING MESSAGE = 'A empresa e o NIF que os programas da AT lêem são o nome e o número de contribuinte da empresa: "
                       "só o dono da base de dados escreve outros.'; END IF; RETURN NEW; END IF; "
                       // Every sale point reads the company's settings by their row's number.
                       "IF TG_TABLE_NAME = 'configbase' THEN IF TG_OP = 'DELETE' OR NEW.idconf IS DISTINCT FROM OLD.idconf THEN "
                       "RAISE EXCEPTION USING MESSAGE = 'A linha das definições da empresa não se apaga nem muda de número: todos os postos a lêem por ele.'; "
                       "END IF; "
                       // A lock date of the cost prices still to come (or no date at all) would
                       // refuse every till's sale from today on.
                       "IF NEW.controlodata::text IS DISTINCT FROM OLD.controlodata::text AND coalesce(btrim(NEW.controlodata::text), '') <> '' "
                       "AND NOT (btrim(NEW.controlodata::text) ~ '^[0-9]{4}-[0-9]{2}-[0-9]{2}' AND left(btrim(NEW.controlodata::text), 10) <= to_char(current_date, 'YYYY-MM-DD')) THEN "
                       "RAISE EXCEPTION USING MESSAGE = 'A data de bloqueio do PMC é uma data já passada (AAAA-MM-DD): uma data futura pararia as vendas de todos os postos.'; "
                       "END IF; RETURN NEW; END IF; "
                       "IF TG_TABLE_NAME = 'tipoiva' THEN RAISE EXCEPTION USING MESSAGE = 'As taxas de IVA só são mudadas pelo dono da base de dados.'; END IF; "
                       "RAISE EXCEPTION USING MESSAGE = 'Uma sessão não se apaga.'; END $kv$")
            .arg(esquema, kDono),
        QStringLiteral("REVOKE ALL ON FUNCTION %1.kv_linhas_dono() FROM PUBLIC").arg(esquema),
        QStringLiteral("DO $kv$ BEGIN "
                       "IF to_regclass('%1.config') IS NOT NULL THEN DROP TRIGGER IF EXISTS kv_linhas_dono ON %1.config; "
                       "CREATE TRIGGER kv_linhas_dono BEFORE INSERT OR UPDATE OR DELETE ON %1.config FOR EACH ROW EXECUTE FUNCTION %1.kv_linhas_dono(); END IF; "
                       "IF to_regclass('%1.tipoiva') IS NOT NULL THEN DROP TRIGGER IF EXISTS kv_linhas_dono ON %1.tipoiva; "
                       "CREATE TRIGGER kv_linhas_dono BEFORE INSERT OR UPDATE OR DELETE ON %1.tipoiva FOR EACH ROW EXECUTE FUNCTION %1.kv_linhas_dono(); END IF; "
                       "IF to_regclass('%1.configbase') IS NOT NULL THEN DROP TRIGGER IF EXISTS kv_linhas_dono ON %1.configbase; "
                       "CREATE TRIGGER kv_linhas_dono BEFORE UPDATE OR DELETE ON %1.configbase FOR EACH ROW EXECUTE FUNCTION %1.kv_linhas_dono(); END IF; "
                       "IF to_regclass('%1.sessao') IS NOT NULL THEN DROP TRIGGER IF EXISTS kv_linhas_dono ON %1.sessao; "
                       "CREATE TRIGGER kv_linhas_dono BEFORE DELETE ON %1.sessao FOR EACH ROW EXECUTE FUNCTION %1.kv_linhas_dono(); END IF; END $kv$")
            .arg(esquema),
        // A ticket still owed keeps its note until it printed: a sale point's login deletes one
        // only once its document is marked printed, annulled, or is not the sale the note names
        // (its commit never happened). The program marks a ticket printed before its note goes.
        // A note is never rewritten (moved onto a printed document, it would go), and is written
        // only in its sale's own unit (one made up for another till's sale would have this one
        // print that sale's original).
        QStringLiteral("CREATE OR REPLACE FUNCTION %1.kv_nota_guarda() RETURNS trigger LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $kv$ "
                       "DECLARE n text; BEGIN IF %2 THEN RETURN CASE WHEN TG_OP = 'DELETE' THEN OLD ELSE NEW END; END IF; "
                       "IF TG_OP = 'UPDATE' THEN RAISE EXCEPTION USING MESSAGE = 'A nota de um talão por imprimir não se altera.'; END IF; "
                       "IF TG_OP = 'INSERT' THEN IF NOT EXISTS (SELECT 1 FROM %1.documento d WHERE d.iddocumento = NEW.iddocumento "
                       "AND d.idtipodoc = NEW.idtipodoc AND d.numdocumento = NEW.numdocumento "
                       "AND d.xmin::text = (pg_current_xact_id()::text::bigint % 4294967296)::text "
                       // Numbered in this unit too: a unit that only touched an earlier document
                       // (marked it printed) writes no note for it.
                       "AND EXISTS (SELECT 1 FROM %1.tipodocumento t WHERE t.idtipodoc = d.idtipodoc AND t.numultdoc = d.numdocumento "
                       "AND t.xmin::text = (pg_current_xact_id()::text::bigint % 4294967296)::text)) THEN "
                       "RAISE EXCEPTION USING MESSAGE = 'A nota de um talão por imprimir só é escrita com a venda do seu documento.'; END IF; RETURN NEW; END IF; "
                       "SELECT coalesce(nullif(btrim(d.saft_txtno::text), ''), btrim(coalesce(d.txtnumdocumento::text, '')), d.iddocumento::text) INTO n "
                       "FROM %1.documento d WHERE d.iddocumento = OLD.iddocumento AND d.idtipodoc = OLD.idtipodoc AND d.numdocumento = OLD.numdocumento "
                       "AND coalesce(d.printdoc, 0) = 0 AND coalesce(d.facturado, 0) <> 2; "
                       "IF FOUND THEN RAISE EXCEPTION USING MESSAGE = format('O talão de %s ainda não foi impresso: a sua nota só se apaga quando o talão "
                       "for impresso (o programa propõe-no na próxima abertura do posto).', n); END IF; RETURN OLD; END $kv$")
            .arg(esquema, kDono),
        QStringLiteral("REVOKE ALL ON FUNCTION %1.kv_nota_guarda() FROM PUBLIC").arg(esquema),
        QStringLiteral("DO $kv$ BEGIN IF to_regclass('%1.talaoporimprimir') IS NOT NULL AND to_regclass('%1.documento') IS NOT NULL THEN "
                       "DROP TRIGGER IF EXISTS kv_nota_guarda ON %1.talaoporimprimir; "
                       "CREATE TRIGGER kv_nota_guarda BEFORE INSERT OR UPDATE OR DELETE ON %1.talaoporimprimir FOR EACH ROW EXECUTE FUNCTION %1.kv_nota_guarda(); "
                       "END IF; END $kv$")
            .arg(esquema),
    };
}

} // namespace db
