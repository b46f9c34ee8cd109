# Process-tree helpers shared by the measuring scripts in dev/; sourced.

# The process and its descendants, one pid a line.
tree_of() {
  ps -e -o pid=,ppid= | awk -v root="$1" '
    { parent[$1] = $2 }
    END {
      tree[root] = 1; print root
      do {
        grew = 0
        for (pid in parent)
          if (!(pid in tree) && (parent[pid] in tree)) { tree[pid] = 1; print pid; grew = 1 }
      } while (grew)
    }'
}

# The pid of the process running the binary (a resolved path), among the
# runner's descendants.
find_program() {
  local runner=$1 binary=$2 pid
  for pid in $(tree_of "$runner"); do
    [[ $(readlink /proc/"$pid"/exe 2>/dev/null) == "$binary" ]] && { echo "$pid"; return 0; }
  done
  return 1
}
