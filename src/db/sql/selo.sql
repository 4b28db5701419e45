-- The secret that seals the company's backups, the owner's alone: in a schema of the owner's that no other
-- login reads and no backup takes (the backup leaves it out), one per database (by its oid: a database
-- copied on the server makes its own, so the two never confirm each other's backups). The program adds the
-- statement that makes this database's secret when it has none.

CREATE SCHEMA IF NOT EXISTS @selo@;

REVOKE ALL ON SCHEMA @selo@ FROM PUBLIC;

CREATE TABLE IF NOT EXISTS @selo@.segredo (base oid PRIMARY KEY, segredo bytea NOT NULL CHECK (length(segredo) = 32));

REVOKE ALL ON @selo@.segredo FROM PUBLIC;

DELETE FROM @selo@.segredo WHERE base <> (SELECT oid FROM pg_database WHERE datname = current_database());
