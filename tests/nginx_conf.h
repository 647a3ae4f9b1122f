// The frame of an nginx configuration for a test's private nginx: in the foreground as
// one process, its pid file, error log and temporary files in the test's folders, and
// the given lines inside its http block.
#pragma once

#include <string>

inline std::string test_nginx_conf(const std::string& dir, const std::string& temp_dir, int worker_connections,
                                   const std::string& http_lines) {
    return "daemon off;\nmaster_process off;\nworker_processes 1;\npid " + dir + "/nginx.pid;\n"
           "error_log " + dir + "/nginx-error.log;\nevents { worker_connections " +
           std::to_string(worker_connections) + "; }\n"
           "http {\n  access_log off;\n  client_body_temp_path " + temp_dir + "/body;\n"
           "  proxy_temp_path " + temp_dir + "/proxy;\n  fastcgi_temp_path " + temp_dir + "/fastcgi;\n"
           "  uwsgi_temp_path " + temp_dir + "/uwsgi;\n  scgi_temp_path " + temp_dir + "/scgi;\n" +
           http_lines + "}\n";
}
