<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="en">
<context>
    <name>ClientDataSet</name>
    <message>
        <source>Field index out of range</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Field &apos;%1&apos; not found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot perform this operation on a closed dataset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot modify a read-only dataset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A nested dataset opens with its master</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Missing data provider or data packet</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No fields defined; cannot create dataset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dataset not in edit or insert mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Field &apos;%1&apos; must have a value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot perform this operation on an empty dataset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Field &apos;%1&apos; holds a nested dataset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a valid %2 value for field &apos;%3&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A range needs index field names</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a valid range value</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TdmCDSModelClient</name>
    <message>
        <source>Source data is not the correct type in SetupDataFromCopy.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No scorecard model defined, inactive or can&apos;t be found.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Must define a Description for %0:s.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TdmKornstatDb</name>
    <message>
        <source>The service at %1 did not echo the log-in text.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A connection with Kornstat could not be established</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The service sent a data packet that cannot be read: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The service refused the request.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Field &apos;%1&apos; not found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Kornstat at %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TdmRiskModelsClient</name>
    <message>
        <source>Source data is not the correct type in SetupDataFromCopy.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No risk model defined, inactive or can&apos;t be found.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Overall ratings scheme is not defined for the selected model.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Errors in Overall Ratings item #%s. Check bounds, ratings and description</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The Overall rating appears to be incomplete. More than one item has a lower bound set to zero.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No ratios or categories are defined in the model.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Must define Item Weight and Description for %0:s criteria.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No levels defined for %0:s criteria.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>  &quot;To Value&quot; not defined in the model for %s.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Criteria %0:s appears to be incomplete. More than one item has a lower bound set to zero.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Or Greater</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Or Less</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The first line of Overall Ratings is inconsistent, %f is the minimum possible number of points.  This can be corrected in the risk model.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The first line of Overall Ratings is inconsistent, %s is the maximum possible number of points.  This can be corrected in the risk model.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The last line of Overall Ratings is inconsistent, %s is the maximum possible number of points.  This can be corrected in the risk model.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The last line of Overall Ratings is inconsistent, %f is the minimum possible number of points.  This can be corrected in the risk model.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TfrmCallKornstat</name>
    <message>
        <source>Unable to reach Kornstat while waiting for your report.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Something is taking a very long time.
Do you want to keep waiting?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please do not immediately run this particular report again.

All reports continue to run and will eventually finish. Immediately re-running this report will only slow down the server.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TfrmPdfViewer</name>
    <message>
        <source>Save to PDF file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PDF files (*.pdf *.PDF)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Page %1 of %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The document could not be read.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The document could not be saved to %1:
%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The document could not be printed.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TfrmSummCropOpt</name>
    <message>
        <source>Please select a Year and Crop to compare</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please select a Tenure Type to compare</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TfrmSummLvstOpt</name>
    <message>
        <source>Please select a Year and Livestock to compare</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please select a Livestock Unit for report results</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sales Unit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Production Unit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Size Group %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enterprise Size (Unit:</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TfrmUpdateMain</name>
    <message>
        <source>Software Update</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connect to</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check the Zeph website to see if a new release is available to install</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check for updates</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Download the latest release and start the install process automatically with the same installation settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Install now (Recommended)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Download the latest release and save it somewhere for installati on later</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Download and install later</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please Note</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>If you choose to install now it will launch after downloading.  You may see a User Account Control dialog similar to the one shown below.  Click “Yes” so the installation can proceed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You have the most current release of the software.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Download speed: 0 KB/s</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Download starting...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop Download</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error updating software. Error:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select a folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No installer address is known.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The installer address %1 is not an http or https address.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Download speed: %1 KB/s</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The downloaded installer could not be verified as coming from Zeph and will not be started. </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Download finished, starting installation.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The installer could not be verified as coming from Zeph. </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Download finished.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Download completed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Download failed: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The installer could not be started.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There was a problem connecting to the update server.  Please check your internet connection and try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check for update</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Update available</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Up to date</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Release Notes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Downloading</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot find myKornstat to update. Please download and install myKornstat from Zeph website </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Release %1, %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Program Location:  </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Network Installation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to verify status of this sofware. Please contact Zeph.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>frmAboutBox</name>
    <message>
        <source>About myKornstat</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Release 4.20</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(total physical memory)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>frmCalc2006</name>
    <message>
        <source>Calculator</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Paste</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>frmCallKornstat</name>
    <message>
        <source>Kornstat</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please wait while your report is generated</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All reports will finish</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your report may take longer to be completed depending on:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>- Number of farms selected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>- Number of years included in report</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>These type of reports often take between 1 and 3 minutes to complete.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Report time:  00:00</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>frmMainApp</name>
    <message>
        <source>myKornstat</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reports</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Producer Information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>F&amp;arm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>C&amp;rop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Livestock</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Open Tillora File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ctrl+O</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Print Results</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ctrl+P</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Print Options</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Contents</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Calculator</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Farm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Crop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Livestock</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Options...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Print Report Results</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Print Report Options</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Compare My Farm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Compare My Crops</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Compare My Livestock</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;How Do I...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Getting Started</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>How To Con&amp;tact Zeph</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zeph on the &amp;Web</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Software Updates</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;About myKornstat</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bug Report</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ctrl+B</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hidden Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>F1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>frmPdfViewer</name>
    <message>
        <source>PDF Viewer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save Text</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Print</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save PDF</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Previous</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Next</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fit page height</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fit page width</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Print...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save to PDF file...</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>frmReconcileError</name>
    <message>
        <source>Update Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Update Type:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error Message:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Reconcile Action </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show conflicting fields only</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show changed fields only</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>frmSummCropOpt</name>
    <message>
        <source>Crop Summary Report</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>My Crop Data</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select year to compare</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select Crop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select Tenure Type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select Field</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show all expenses</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Kornstat Location</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>State(s)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Group(s)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Region(s)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>County(s)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Kornstat Characteristics</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Year</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Crop Tenure Type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Profitability Group</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Farming Practice</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enterprise Size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tillage System</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Row Width</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GMO Technology</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Organic Transition</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Manure</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cover Crop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Grown After Cover Crop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Special Sort Items To Include</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Special Sort Items To Exclude</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Run Report</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Current Report Options</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preview</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Print</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Default</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>frmSummFarmOpt</name>
    <message>
        <source>Farm Summary Report</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>My Farm Data</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select year to compare</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select report to generate</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Kornstat Location</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>State(s)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Group(s)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Region(s)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>County(s)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Kornstat Characteristics</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Years</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Farm Type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Total Crop Acres</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Gross Farm Income</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Profitability Group</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Total Farm Assets</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Debt To Asset Ratio</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Age Of Operator</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Number Of Years Farming</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Special Sort Items To Include</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Special Sort Items To Exclude</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Run Report</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Current Report Options</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preview</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Print</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Default</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>frmSummLvstOpt</name>
    <message>
        <source>Livestock Summary Report</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>My Livestock Data</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select year to compare</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select livestock</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select Enterprise</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show all expenses</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Kornstat Location</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>State(s)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Group(s)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Region(s)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>County(s)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Kornstat Characteristics</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Year</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Livestock Unit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Profitability Group</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enterprise Size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Contract</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shared</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Gender (Finishing only)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Special Sort Items To Include</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Special Sort Items To Exclude</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No Answer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Contractor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Conract Grower</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shared Only</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nonshare Only</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Females only</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Males only</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Run Report</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Current Report Options</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preview</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Print</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Default</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>kornstat</name>
    <message>
        <source>The program met an unexpected problem:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The error report could not be saved.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>An error report was saved to &quot;%1&quot;.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Do you want to send the report?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The error report could not be sent.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unsupported packet version &quot;%1&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>METADATA is not closed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DATAPACKET is not closed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unexpected content after the packet</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The data packet cannot be read (line %1): %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unexpected text</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>document type declarations are not allowed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>entity references are not allowed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>processing instructions are not allowed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the packet is truncated</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>elements are nested too deeply</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>attribute &quot;%1&quot; is too long</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>element %1 expected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>FIELD expected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>too many fields</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>bad WIDTH &quot;%1&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a field has no name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>field &quot;%1&quot; appears twice</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>field &quot;%1&quot; has the unknown type &quot;%2&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>nested fields are nested too deeply</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unexpected element %1 in FIELD</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>an original row has no new values</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 expected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>too many rows</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>bad RowState &quot;%1&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>row %1 has the unknown field &quot;%2&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>row %1: &quot;%2&quot; is not a %3 value for field &quot;%4&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>new values without an original row</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unexpected content in a row</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unexpected element %1 in a row</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The data packet is larger than %1 bytes and is refused.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The data packet is empty.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file &quot;%1&quot; cannot be written: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file &quot;%1&quot; cannot be read: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file &quot;%1&quot; is larger than %2 bytes and is refused.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The query of %1 cannot run: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The query of %1 failed: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reading %1 failed: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the data</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Column %1 of %2 holds &quot;%3&quot;, which is not a %4 value.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The database is not open.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No query to run.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The database &quot;%1&quot; is open for reading only; changes cannot be saved.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The table &quot;%1&quot; does not exist in the database &quot;%2&quot;.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The key field &quot;%1&quot; is not a column of &quot;%2&quot;.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No key field identifies the rows of &quot;%1&quot;.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Record not found or changed by another user</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The connection text names no database file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The database provider &quot;%1&quot; is not supported; the database &quot;%2&quot; cannot be opened.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The database &quot;%1&quot; does not exist.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The database &quot;%1&quot; cannot be read: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file &quot;%1&quot; is not a database this program can open.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The database &quot;%1&quot; cannot be opened: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file &quot;%1&quot; is not a database this program can open: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No transaction is active.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Filter expression &quot;%1&quot; cannot be read: %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Field &apos;%1&apos; not found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>About myKornstat</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MMMM d, yyyy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Release %0:s, %1:s</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%0:.1n MB physical memory available,  %1:d %% memory in use</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>I miss the person banging his/her head on the keyboard.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Calculator</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Paste</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A problem was detected with some behind-the-scenes data, an attempt will be made to correct it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please try to save the data again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(Problem was detected in the &quot;%s&quot; dataset.)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please wait...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Field Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Original Value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Conflicting Value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Modified</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Inserted</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Deleted</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Skip</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Abort</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Merge</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Correct</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;Unchanged&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(Binary)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(ADT)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(Array)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Update Error - %s</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error code: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;No Records&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The required file &quot;%s&quot; was not found. You may need to re-install the software.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Administrator; </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Analyst; </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reviewer; </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Loan Officer; </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No farm file is open.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The query on &quot;%1&quot; failed: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Source data is not the correct type in SetupDataFromCopy.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The record has unsaved changes.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The record is locked by another user.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to create server data module (%s).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to open the TlPlus database. Exception: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to update this file from version %0:d to %1:d. Please contact technical support.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The TlPlus.SET file has no version table: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The TlPlus.SET file is newer than expected. Unable to open this file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Updating TlPlus.SET from version %1 to %2 failed: %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to open the setup database. The software may need to be re-installed. Exception: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The master lists are not loaded, so the setup database cannot be checked.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The setup database is a different version than expected (Found version %0:d, expected version %1:d). The software may need to be re-installed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ERROR: TlLists.MST appears to be out of date.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to open the %0:s database. %1:s</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The %0:s database is not the correct version (Found version %1:d, expected version %2:d). The software may need to be re-installed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The printer could not be started.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to start printing. Check the printer and try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A new page could not be started.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The report could not be printed completely.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> (continued)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(continued)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to create the PDF file. Check that it is not open in another application or by another user.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The PDF could not be written.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The temporary folder could not be created.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Only files of this series can be continued.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>n/a</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Warning</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Warnings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>WARNINGS</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unavailable</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>over </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to log into Kornstat</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There was a server/timing issue creating your report.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Kornstat did not have enough data for the options you selected.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to send your request to Kornstat.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No farm data was found for %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>How To Contact Zeph</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Customer Support
Telephone: 555-0199 (weekdays, 8:00 to 17:00)
E-Mail: support@zeph.example
Web: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tillora files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to open %s.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to work with this Tillora file version.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The help file &quot;%s&quot; was not found. You may need to re-install the software.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There is no program on this computer to show the help file &quot;%s&quot;.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to start update process.  Please check the Zeph web site for updates.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No file was named for the report; nothing was written.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This report cannot be written to the chosen output.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The answer to %1 does not hold the value &quot;%2&quot;.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A connection with the server could not be established: &quot;%1&quot; is not a service address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A connection with the server could not be established: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The service answered %1 where %2 was expected.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The answer to %1 is not a number.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The service did not send a data packet.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The answer to %1 holds no error count.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to open the options database &quot;%s&quot;.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to open the setup database &quot;%s&quot;.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The report has more than 1000 lines</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copyright (C) Zeph. All rights reserved.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Average</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Median</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>My</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Farm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Group</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Count</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>My Farm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The program folder &quot;%s&quot; was not found. You may need to re-install the software.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file &quot;%1&quot; cannot be opened.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file &quot;%1&quot; is a database but not a Tillora farm file: it holds no customer information.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file &quot;%1&quot; holds no file type, so it is not a Tillora farm file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file &quot;%1&quot; is of file type %2, not a Tillora farm file (file type %3).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file &quot;%1&quot; is version %2; this program needs version %3 or later.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This farm file holds no year-end analysis to compare with Kornstat. Complete a year-end analysis for the farm first.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Kornstat at %1 could not complete your request:
%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Its folder cannot be entered.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The data packet cannot be written: a value holds a character that XML cannot carry.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>too many field parameters</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a PARAM of field &quot;%1&quot; has no name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The data packet cannot be read: %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Out of memory.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The transformation document is not well-formed XML: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The source document is not well-formed XML: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The transformation document holds a document type declaration, which is not accepted.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The source document holds a document type declaration, which is not accepted.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The document is too large.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The transformation document is not a valid transformation: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The transformation could not be secured.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The transformation failed: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The transformation&apos;s result could not be written.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The transformation&apos;s result is too large.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Crop %s</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Livestock %s</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mkt channel %s</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>C. %s</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>L. %s</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Market</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cost</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Whoops, unknown code </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Owned Land</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cash Rented</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Share Rented</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Owned &amp; Cash Rented</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zeph Farm Business Management</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Page %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Click to open CSV file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 (continued)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(Farms Sorted By %1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Number of farms</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Beginning</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ending</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quantity</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>   State:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>   Association:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>   Region:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>   County(s):</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>   Year(s):</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>   Farm type:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>   Total crop acres:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>   Gross farm income:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>   Net farm income:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>   Total farm assets:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>   Debt to asset ratio:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>   Age of operator:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>   Number of years farming:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>   Special sorts included:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>   Special sorts excluded:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>   Crop name:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>   Cost of production:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>   Crop tenure type:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>   Net return per acre:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>   Enterprise size:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>   Farming practice:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>   Tillage system:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>   Row width:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>   GMO technology:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>   Organic transition:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>   Manure applied:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>   Cover crop:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>   Grown after cover crop:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>   Previous Crop:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>   Livestock name:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>   Livestock unit:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>   Net return per unit:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>   Gender:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>   Shared:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>   Contract Production:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>. Location</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>. Farm Characteristics</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>. Crop Characteristics</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>. Livestock Characteristics</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1. Report number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a code.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a number.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>   Enterprise size (%1):</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>. Panel Data Report</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This report was generated from a list of farms that matched</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>all of the above locations and characteristics in %1 and</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>had data every year from %1 to %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Suggested citation:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Kornstat (%1). Zeph Farm Business Centre, Zeph University.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Retrieved from https://kornstat.zeph.example (originally created  %1 %2, %3).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The plan on a page report holds at most %1 lines; its variable list has more.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The farm file holds no year-end analysis for %1, which the plan on a page report needs.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The farm file holds %1 year-end analyses for %2; the plan on a page report needs exactly one.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Plan on a page results</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The plan on a page report is incomplete: not every line could be written.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The plan on a page report could not be written.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The plan on a page report could not be saved to %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1-year</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Projected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Actual</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Benchmark</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Income Statement</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Balance Sheet (Market Value)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Farm Financial Standards Measures</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Repayment Capacity</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Personal income</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Total liabilities (excl def liabs)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rate of return on assets (cost)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Working capital to gross revenue</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Net worth change (excl def liabs)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Debt to asset ratio (market)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Term debt coverage ratio (farm)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Net worth (excl def liabs)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Interest on term debt</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Capital debt repayment capacity</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Term debt coverage ratio</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Capital debt repayment margin</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Working capital to operating expense</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Debt coverage ratio</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Interest expense</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Debt payments</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Debt repayment capacity</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Debt repayment margin</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Plan on a Page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>report incomplete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The installer carries no version; the update offered version %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The installer is version %1, but the update offered version %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The server redirected the download from %1 to %2, which is not the same server; the redirect was refused.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>; Contractor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>; Contractee</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>; Females</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>; Males</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>; Shared</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your figures for this comparison could not be read from the farm file, so no report was made.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
