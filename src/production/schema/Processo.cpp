/*
 * Builds the tables by chained calls on the schema set, one chain for each table. Apart from
 * SituacaoProcesso, the number columns take true and the shared text zero. The tables are tied
 * together by columns that repeat a key's name, such as IdProcesso or IdDept, and no relation is
 * declared in the chains.
 */
#include "db/Schema.h"

// The production process of a customer order through the departments, its history (the
// highest IdProcLog of a process is its change mark), its notices, and the departments with
// their members.
void kravelo_schema_production_Processo(db::SchemaSet& s)
{
    // One text shared by the chains below, so the number columns declared with it cannot drift
    // apart.
    const QString zero = QStringLiteral("0");
    // The index over IdTipoDoc and NumDocumento takes a third argument, true, which the other
    // indexes here do not have.
    s.table(QStringLiteral("ProdProcesso"))
        .key(QStringLiteral("IdProcesso"))
        .lng(QStringLiteral("IdTipoDoc"), true, zero)
        .lng(QStringLiteral("NumDocumento"), true, zero)
        .memo(QStringLiteral("ObsProcesso"))
        .memo(QStringLiteral("NotasProcesso"))
        .small(QStringLiteral("TipoProcesso"), true, zero)
        .small(QStringLiteral("EstadoProcesso"), true, zero)
        .small(QStringLiteral("SituacaoProcesso"))
        .lng(QStringLiteral("IdWPrio"), true, zero)
        .lng(QStringLiteral("IdDeptOrigem"), true, zero)
        .lng(QStringLiteral("IdDeptDestino"), true, zero)
        .lng(QStringLiteral("IdDeptInfo"), true, zero)
        .text(QStringLiteral("DtFimProcesso"), 10)
        .audit()
        .index(QStringLiteral("IX_ProdProcesso_Doc"), {QStringLiteral("IdTipoDoc"), QStringLiteral("NumDocumento")}, true);
    // ObsProcesso is a memo in ProdProcesso but a text of 500 here, so a longer note does not fit
    // whole into the history. The date texts have room for exactly one yyyy-MM-dd, and
    // ControloHora for one hh:mm.
    s.table(QStringLiteral("ProdProcessoLOG"))
        .key(QStringLiteral("IdProcLog"))
        .lng(QStringLiteral("IdProcesso"), true, zero)
        .small(QStringLiteral("TipoProcesso"), true, zero)
        .small(QStringLiteral("EstadoProcesso"), true, zero)
        .lng(QStringLiteral("IdWPrio"), true, zero)
        .lng(QStringLiteral("IdDeptDestino"), true, zero)
        .lng(QStringLiteral("IdDeptInfo"), true, zero)
        .text(QStringLiteral("ObsProcesso"), 500)
        .text(QStringLiteral("DtEntrega"), 10)
        .text(QStringLiteral("DtConcluir"), 10)
        .text(QStringLiteral("ControloHora"), 5)
        .audit()
        .index(QStringLiteral("IX_ProdProcessoLOG_Proc"), {QStringLiteral("IdProcesso")});
    // A movement carries both the process and, in IdprocLog, a history row. The index covers
    // IdProcesso alone.
    s.table(QStringLiteral("ProdProcessoMov"))
        .key(QStringLiteral("IdProcMov"))
        .lng(QStringLiteral("IdProcesso"), true, zero)
        .lng(QStringLiteral("IdprocLog"), true, zero)
        .lng(QStringLiteral("IdDeptDestino"), true, zero)
        .lng(QStringLiteral("IdDeptOrigem"), true, zero)
        .lng(QStringLiteral("IdDeptInfo"), true, zero)
        .small(QStringLiteral("TipoMov"), true, zero)
        .text(QStringLiteral("NotasMov"), 50)
        .text(QStringLiteral("ObsMov"), 500)
        .text(QStringLiteral("DestMov"), 1000)
        .text(QStringLiteral("BccMov"), 1000)
        .text(QStringLiteral("ControloHora"), 5)
        .audit()
        .index(QStringLiteral("IX_ProdProcessoMov_Proc"), {QStringLiteral("IdProcesso")});
    s.table(QStringLiteral("ProdDept"))
        .key(QStringLiteral("IdDept"))
        .text(QStringLiteral("DescDept"), 50)
        .small(QStringLiteral("TipoDept"), true, zero)
        .audit();
    // Joins IdUsr to IdDept with a key of its own, so one user can have a row in several
    // departments.
    s.table(QStringLiteral("ProdDeptUsr"))
        .key(QStringLiteral("IdDeptUsr"))
        .lng(QStringLiteral("IdDept"), true, zero)
        .lng(QStringLiteral("IdUsr"), true, zero)
        .small(QStringLiteral("SuUsr"), true, zero)
        .audit()
        .index(QStringLiteral("IX_ProdDeptUsr_Dept"), {QStringLiteral("IdDept")});
}
