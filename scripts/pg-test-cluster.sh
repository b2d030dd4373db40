#!/usr/bin/env bash
# The test run's PostgreSQL cluster (a ctest fixture):
#   pg-test-cluster.sh setup DIR CREATEDB   starts the cluster in DIR, makes the accounts the
#                                           workstation logs in with and the two template
#                                           databases the tests copy: xk_demo and xk_empty
#   pg-test-cluster.sh cleanup DIR          stops it and removes DIR
# Without a PostgreSQL server installed it fails, and so do the server tests: the server leg
# never turns into skipped tests.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cmd=$1
dir=$2
case "$cmd" in
setup)
    createdb_tool=$3
    rc=0
    port=$(bash "$here/pg-cluster.sh" start "$dir") || rc=$?
    if [ $rc = 3 ]; then
        echo "no PostgreSQL server installed: scripts/install-deps.sh installs it" >&2
        exit 1
    fi
    [ $rc = 0 ] || exit $rc
    psql=(psql -X -q -v ON_ERROR_STOP=1 -h "$dir" -p "$port" -U postgres)
    "${psql[@]}" -d postgres -c 'CREATE ROLE "HIS" LOGIN SUPERUSER' -c 'CREATE ROLE "LOGIN" LOGIN SUPERUSER' \
        -c 'CREATE DATABASE xk_demo' -c 'CREATE DATABASE xk_empty'
    # the demo's main account keeps its own password, "his", as on the embedded database
    PGUSER=postgres PGPASSWORD=his "$createdb_tool" --demo "$dir:$port/xk_demo"
    PGUSER=postgres "$createdb_tool" --schema-only "$dir:$port/xk_empty"
    # the templates stay as they are: no one connects to them again but to copy them
    "${psql[@]}" -d postgres -c "ALTER DATABASE xk_demo IS_TEMPLATE true" -c "ALTER DATABASE xk_empty IS_TEMPLATE true"
    ;;
cleanup)
    bash "$here/pg-cluster.sh" stop "$dir"
    ;;
esac
