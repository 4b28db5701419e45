#pragma once
#include <QByteArray>
#include <QString>
#include "support/DbTest.h"

#include <gtest/gtest.h>

namespace kvtest {

// The bytes of a file (empty when it is missing).
QByteArray leFicheiro(const QString& caminho);
void escreveFicheiro(const QString& caminho, const QByteArray& bytes);

// Bytes shown one line per CR LF, control bytes as <nn>, for readable failures.
std::string legivel(const QByteArray& bytes);

// Compares printed bytes with tests/print/esperado/<nome>. With KRAVELO_REGRAVA_ESPERADO=1
// the file is written from the bytes instead (then read it and check it by eye).
::testing::AssertionResult igualAoEsperado(const QByteArray& bytes, const QString& nome);

// Every template (.pcf) of the folder opened in the editor's reader and saved unchanged by its
// writer, as a supervisor who opens and saves each one would leave them.
void passaPeloEditor(const QString& pasta);

// A company database the print routines reach through the program's connection, with the
// printer definitions and templates read from the database's own folder.
class ImpressaoDbTest : public DbTest {
protected:
    void SetUp() override;
    void TearDown() override;
};

} // namespace kvtest
